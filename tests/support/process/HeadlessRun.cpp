// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "process/HeadlessRun.h"

#include "figure/PictureAssertions.h"

#include <csignal>

namespace e2e {

void RunIntoHoldPhase(ProgramRun& run)
{
    ASSERT_TRUE(run.WaitForFrame(kLastHoldFrame))
        << "frame " << kLastHoldFrame << " never came: the last of " << run.FrameCount()
        << " frames was saved " << Seconds(kFrameStall) << " s or more before, after "
        << Seconds(run.Process().Elapsed()) << " s; stdout: " << run.Stdout()
        << "\nstderr: " << run.Stderr();
    // Reached only once the awaited frame has come: a failed wait returns above without sending
    // the signal.
    run.Process().Signal(SIGTERM);
    ASSERT_TRUE(EndsCleanly(run));
}

void CheckAnimationFrames(const ProgramRun& run, Image& last)
{
    ASSERT_EQ(run.FrameWindows().size(), 1U) << "the frames' windows: one expected";
    ASSERT_GE(run.FrameCount(), kAnimationFrames);
    // Frame 1 is compared with black, each later frame with the one before it.
    last = BlackScreen(); // the cleared buffer
    for (int n = 1; n <= kAnimationFrames; ++n) {
        SCOPED_TRACE("frame " + std::to_string(n));
        Image frame = run.Frame(n);
        ASSERT_TRUE(LiesWithin(last, frame)) << "a pixel lit before went dark";
        ASSERT_EQ(AnimationFrameFault(n, frame, last), "");
        last = std::move(frame);
    }
    EXPECT_TRUE(SamePicture(last, Golden())) << "the last animation frame";
}

void CheckEveryFrame(const ProgramRun& run)
{
    const int count = run.FrameCount();
    // A lower bound, since more hold frames may be saved before SIGTERM takes effect; the loop
    // checks those too.
    ASSERT_GE(count, kLastHoldFrame);
    Image figure;
    // A failed ASSERT returns only from the function it stands in, so without this wrapper the
    // hold loop would go on with a figure that may be empty or half drawn.
    ASSERT_NO_FATAL_FAILURE(CheckAnimationFrames(run, figure));
    for (int n = kAnimationFrames + 1; n <= count; ++n)
        ASSERT_TRUE(SamePicture(run.Frame(n), figure)) << "hold frame " << n;
}

} // namespace e2e
