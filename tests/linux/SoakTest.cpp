// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// The hold phase left running for minutes, headless: a pass that kept a
// little memory each time would show here long before a user noticed.
#include "process/ProcessInfo.h"
#include "process/ProgramRun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <iostream>

using namespace e2e;

namespace {

constexpr auto kSampleEvery = 5s;
// By then the animation is long over and SDL has touched all it ever will.
constexpr auto kSettled = 60s;
constexpr auto kHoldLength = 5min;
// The animation ends about 7.5 s after the start; the rest is for a slow machine.
constexpr auto kRunLength = kHoldLength + 30s;
// The anonymous memory does not move by a single 4 KiB page over the five
// minutes, while a leak of even a few bytes per pass would grow it by over
// 64 KiB (15,000 passes).
constexpr long kBoundKiB = 64;

TEST(SoakTest, HoldPhaseKeepsItsMemoryForFiveMinutes)
{
    ProgramRun run(HeadlessEnvironment(Frames::Unsaved));
    const pid_t pid = run.Process().Pid();

    std::vector<MemorySample> samples;
    std::optional<MemorySample> settled;
    while (run.Process().Elapsed() < kRunLength) {
        ASSERT_FALSE(run.Process().Wait(kSampleEvery))
            << Describe(run.Process().Status())
            << " during the hold phase; stdout: " << run.Stdout() << "\nstderr: " << run.Stderr();
        const std::optional<long> kib = AnonymousKiB(pid);
        ASSERT_TRUE(kib.has_value());
        samples.push_back({Seconds(run.Process().Elapsed()), *kib});
        if (!settled && run.Process().Elapsed() >= kSettled)
            settled = samples.back();
    }
    run.Process().Signal(SIGTERM);
    ASSERT_TRUE(EndsCleanly(run));

    std::cout << "[ figures  ] RssAnon: " << Printable(samples) << "\n";
    ASSERT_TRUE(settled.has_value());
    EXPECT_LT(std::labs(samples.back().kib - settled->kib), kBoundKiB) << Printable(samples);
}

} // namespace
