// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

#include "figure/FigureFacts.h"
#include "figure/Image.h"
#include "process/Timeout.h"

#include <chrono>
#include <string>

// What a headless run's saved frames must show, frame by frame, for the
// end-to-end tests and for the release checks' velmora6_check_figure alike.
namespace e2e {

using namespace std::chrono_literals;

// Generous, for a loaded two-core machine; only a fault gets near them:
// over twice the slowest first window or frame measured under Wine
// (docs/budgets.md).
inline const std::chrono::steady_clock::duration kStartupTimeout = Scaled(90s);
// Between two saved frames, which come every 20 ms or so.
inline const std::chrono::steady_clock::duration kFrameStall = Scaled(10s);

// The hold phase's frames a headless run is let present before it is asked
// to quit.
constexpr int kHoldFrames = 5;
constexpr int kLastHoldFrame = figure::kAnimationFrames + kHoldFrames;

// The cleared buffer, as the window holds it before frame 1.
Image BlackScreen();

// What is wrong with frame n (1 to kAnimationFrames) of the animation, shown
// after `previous`: a pixel neither black nor white, a pixel lit before gone
// dark, or another count of white pixels than the known one. "" when nothing.
std::string AnimationFrameFault(int n, const Image& frame, const Image& previous);

} // namespace e2e
