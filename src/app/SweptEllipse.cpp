// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "app/SweptEllipse.h"

#include "app/CInput.h"
#include "graphics/CScreen.h"

#include <cmath>

namespace sweep {

namespace {

constexpr double kPi = 3.141592653589793;
// With the centre below, x stays within 120..520 and y within 40..440, inside the 640 x 480
// buffer, to which DrawLine does not clip.
constexpr double kRadius = 200.0;
constexpr double kCentreX = 320.0;
constexpr double kCentreY = 240.0;

} // namespace

float Rad(int degrees)
{
    return static_cast<float>(degrees * kPi / 180.0);
}

int PointX(int n, int phase)
{
    const double angle = static_cast<double>(Rad(n)) + static_cast<double>(Rad(phase));
    // Truncation exposes tiny errors: for n = 90, phase = 0 the float angle lies just above pi /
    // 2, the cosine is about -4.4e-8, and x is 319, not 320.
    return static_cast<int>(kRadius * std::cos(angle) + kCentreX);
}

int PointY(int n)
{
    return static_cast<int>(kRadius * std::sin(static_cast<double>(Rad(n))) + kCentreY);
}

Segment FrameSegment(int frame, int phase)
{
    return {PointX(frame - 1, phase), PointY(frame - 1), PointX(frame, phase), PointY(frame)};
}

void DrawFrame(CScreen& target, int frame)
{
    const CColor white(255, 255, 255, 255);
    for (int phase = kFirstPhase; phase <= kLastPhase; phase += kPhaseStep) {
        const Segment s = FrameSegment(frame, phase);
        target.DrawLine(s.x0, s.y0, s.x1, s.y1, white);
    }
}

void Animate(CScreen& target, CInput& pump)
{
    // Nothing clears the buffer between frames, so each present shows the curves swept so far.
    for (int frame = 1; frame <= kFrames; ++frame) {
        DrawFrame(target, frame);
        target.Present();
        pump.Delay(kFrameDelayMs);
    }
}

} // namespace sweep
