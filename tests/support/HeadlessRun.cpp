// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "HeadlessRun.h"

#include "PictureAssertions.h"

#include <csignal>

namespace e2e {
// Takes a headless run to its end and judges the frames it saved. RunIntoHoldPhase sends SIGTERM
// only after the last required hold frame has come, so the animation is complete by then.
// CheckEveryFrame needs at least that many frames on disk, so it belongs after it.
void RunIntoHoldPhase(ProgramRun& run)
{
    ASSERT_TRUE(run.WaitForFrame(kLastHoldFrame))
        << "frame " << kLastHoldFrame << " never came: the last of " << run.FrameCount()
        << " frames was saved " << Seconds(kFrameStall) << " s or more before, after "
        << Seconds(run.Process().Elapsed()) << " s; stdout: " << run.Stdout()
        << "\nstderr: " << run.Stderr();
    run.Process().Signal(SIGTERM);
    ASSERT_TRUE(EndsCleanly(run));
}

void CheckEveryFrame(const ProgramRun& run)
{
    ASSERT_EQ(run.FrameWindows().size(), 1U) << "the frames' windows: one expected";
    const int count = run.FrameCount();
    ASSERT_GE(count, kLastHoldFrame);

    Image previous = BlackScreen(); // the cleared buffer
    for (int n = 1; n <= kAnimationFrames; ++n) {
        SCOPED_TRACE("frame " + std::to_string(n));
        Image frame = run.Frame(n);
        ASSERT_TRUE(LiesWithin(previous, frame)) << "a pixel lit before went dark";
        ASSERT_EQ(AnimationFrameFault(n, frame, previous), "");
        // Each frame becomes the measure for the next, so after the loop this holds frame 360,
        // which every hold frame must equal.
        previous = std::move(frame);
    }
    EXPECT_TRUE(SamePicture(previous, Golden())) << "the last animation frame";
    for (int n = kAnimationFrames + 1; n <= count; ++n)
        ASSERT_TRUE(SamePicture(run.Frame(n), previous)) << "hold frame " << n;
}

} // namespace e2e
