// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

class CScreen;
class CInput;

// The figure: nineteen curves (320 + 200 cos(t + phase), 240 + 200 sin(t)),
// phase = -90, -80, ..., 90 degrees, each swept one degree per frame.
//
// The integers depend on every rounding step: an angle of whole degrees is
// rounded once to float, two such angles are added in double (exactly, and
// never rounded back to float), and the scaled value is truncated toward zero.
namespace sweep {

constexpr int kFrames = 360;
constexpr int kFirstPhase = -90;
constexpr int kLastPhase = 90;
constexpr int kPhaseStep = 10;
constexpr unsigned kFrameDelayMs = 20;

struct Segment {
    int x0;
    int y0;
    int x1;
    int y1;
};

// The float nearest to degrees * pi / 180.
float Rad(int degrees);
// The curve's pixel at sweep position n (0..360) for a phase offset.
int PointX(int n, int phase);
int PointY(int n);
// Frame `frame` (1..360) joins degree frame - 1 to degree frame.
Segment FrameSegment(int frame, int phase);

// One frame's nineteen segments, in increasing phase, drawn in opaque white.
void DrawFrame(CScreen& target, int frame);
// The whole animation phase: every frame drawn, presented and followed by the
// fixed delay. It takes no events.
void Animate(CScreen& target, CInput& pump);

} // namespace sweep
