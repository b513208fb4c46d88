// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

#include "figure/FrameChecks.h"
#include "process/ProgramRun.h"

namespace e2e {

// Saving each frame makes a headless run slower than a windowed one: the
// whole animation, for a run that is not watched frame by frame.
inline const Clock::duration kFramesTimeout = Scaled(90s);

// Lets the hold phase present kHoldFrames frames, then asks the program to
// quit with SIGTERM: it must end cleanly. Fails as soon as no new frame came
// for kFrameStall.
void RunIntoHoldPhase(ProgramRun& run);

// Checks the animation's frames of a run that saved them all: of one window,
// each as AnimationFrameFault (FrameChecks.h) tells, the golden figure at the
// last of them, which `last` is then.
void CheckAnimationFrames(const ProgramRun& run, Image& last);

// Checks every frame of a run that went into the hold phase, as a user would
// have seen it: all of one window, each animation frame as AnimationFrameFault
// (FrameChecks.h) tells, the golden figure at the last of them and every hold
// frame the same.
void CheckEveryFrame(const ProgramRun& run);

} // namespace e2e
