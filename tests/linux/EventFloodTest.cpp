// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// Ten thousand pointer motions queued at once in the hold phase: the program
// takes one event per pass, so it reaches the close request behind them only
// after 10,000 passes, and its memory must not grow while it drains them.
#include "display/ProgramWindow.h"
#include "display/XClient.h"
#include "display/XvfbServer.h"
#include "figure/PictureAssertions.h"
#include "process/ProcessInfo.h"
#include "process/ProgramRun.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace e2e;

namespace {

constexpr int kMotions = 10000;
// A pass is at least its frame delay long.
constexpr auto kPass = figure::kFrameDelay;
// The program moves the events from the X connection into SDL's queue in its
// next few passes; growth before that is the queue being filled.
constexpr auto kQueued = 5s;
constexpr auto kSampleEvery = 5s;
const auto kDrainTimeout = Scaled(450s);
// Filling the queue adds a few MiB (Xlib's and SDL's queues); from then to
// the end the anonymous memory does not move by a single 4 KiB page, and a
// few bytes kept per pass would pass 64 KiB long before the 10,000th.
constexpr long kBoundKiB = 64;

TEST(EventFloodTest, TenThousandMotionsAreTakenOnePerPassWithoutGrowingMemory)
{
    XvfbServer server;
    XClient x(server.Display());
    ProgramRun run(WindowedEnvironment(server.Display()));
    XClient::WindowId window = 0;
    ASSERT_TRUE(WaitForWindow(x, run, window));
    ASSERT_TRUE(SamePicture(WaitForFigure(x, window, run), Golden()));
    const pid_t pid = run.Process().Pid();
    const std::optional<long> before = AnonymousKiB(pid);

    // Every position distinct, and each one away from the last, so that each
    // warp is a motion.
    for (int i = 0; i < kMotions; ++i)
        x.MovePointer(window, 1 + i % 638, 1 + i / 638 * 29);
    x.Sync();
    x.SendDeleteWindow(window);
    const Clock::duration closedAt = run.Process().Elapsed();

    std::vector<MemorySample> samples;
    Clock::duration next = closedAt + kQueued;
    while (!run.Process().Wait(next - run.Process().Elapsed())) {
        ASSERT_LT(run.Process().Elapsed() - closedAt, kDrainTimeout) << Printable(samples);
        if (const std::optional<long> kib = AnonymousKiB(pid))
            samples.push_back({Seconds(run.Process().Elapsed()), *kib});
        next += kSampleEvery;
    }
    const Clock::duration drain = run.Process().Elapsed() - closedAt;
    ASSERT_TRUE(EndsCleanly(run));

    std::cout << "[ figures  ] close request " << Seconds(closedAt) << " s after the start, end "
              << Seconds(drain) << " s after it; RssAnon before the motions " << before.value_or(-1)
              << " KiB, then " << Printable(samples) << "\n";
    EXPECT_GE(drain, kMotions * kPass) << "the motions were not all taken one per pass";
    ASSERT_GE(samples.size(), 2u);
    EXPECT_LT(samples.back().kib - samples.front().kib, kBoundKiB) << Printable(samples);
}

} // namespace
