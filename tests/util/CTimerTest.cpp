// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "util/CTimer.h"

#include "sdl/FakeSDL.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();

struct TimerCase {
    const char* name;
    uint64_t start;
    uint64_t now;
    uint64_t frequency;
    float expectedMs;
};

TEST(CTimer, ElapsedMilliseconds)
{
    const TimerCase cases[] = {
        {"a few ticks", 1000, 1005, 1000, 5.0f},
        {"same tick", 42, 42, 1000, 0.0f},
        {"microsecond ticks", 0, 1500, 1000000, 1.5f},
        // 2^64 - 3 -> 2 is five ticks modulo 2^64.
        {"counter wraps past 2^64", kMax - 2, 2, 1000, 5.0f},
        // A reading below the mark is a huge count, never a negative time:
        // 2^64 - 5 ticks round to 2^64 as a float.
        {"counter below the mark", 10, 5, 1000000000, 18446744073709551616.0f / 1000000.0f},
        // 2^24 + 1 ticks round to 2^24 before scaling: 2^24 * 1000 / 2^30
        // is 15.625 exactly.
        {"tick count rounded to 24 bits", 0, (1u << 24) + 1, 1u << 30, 15.625f},
    };
    for (const TimerCase& c : cases) {
        SCOPED_TRACE(c.name);
        fake::Script script;
        script.counters = {c.start, c.now};
        script.frequencies = {c.frequency};
        fake::Reset(script);
        CTimer timer;
        timer.Start();
        const float elapsed = timer.ElapsedMs();
        EXPECT_EQ(elapsed, c.expectedMs);
        EXPECT_GE(elapsed, 0.0f);
    }
}

TEST(CTimer, RoundingToFloatComesBeforeTheScaling)
{
    // The exact count, 2^24 + 1, would give a result one float step above
    // 15.625: the rounding must happen on the tick count, not only at the end.
    const uint64_t ticks = (1u << 24) + 1;
    const double frequency = 1u << 30;
    const float fromExactCount =
        static_cast<float>(static_cast<double>(ticks) * 1000.0 / frequency);
    ASSERT_GT(fromExactCount, 15.625f);

    fake::Script script;
    script.counters = {0, ticks};
    script.frequencies = {1u << 30};
    fake::Reset(script);
    CTimer timer;
    timer.Start();
    EXPECT_EQ(timer.ElapsedMs(), 15.625f);
    EXPECT_NE(timer.ElapsedMs(), fromExactCount);
}

TEST(CTimer, ResolutionCoarsensPastTwoToTheTwentyFour)
{
    // At 10 MHz, past 2^24 ticks (about 1.68 s) the count moves in steps of
    // two: 2^24 + 1 reads as 2^24, while 2^24 + 2 is told apart.
    const auto elapsed = [](uint64_t ticks) {
        fake::Script script;
        script.counters = {0, ticks};
        script.frequencies = {10000000};
        fake::Reset(script);
        CTimer timer;
        timer.Start();
        return timer.ElapsedMs();
    };
    const uint64_t twoTo24 = 1u << 24;
    EXPECT_EQ(elapsed(twoTo24 + 1), elapsed(twoTo24));
    EXPECT_NE(elapsed(twoTo24 + 2), elapsed(twoTo24));
    EXPECT_FLOAT_EQ(elapsed(twoTo24), 1677.7216f);
}

TEST(CTimer, ReadsTheFrequencyAfterTheCounterOnEveryCall)
{
    fake::Script script;
    script.counters = {0, 100, 100};
    script.frequencies = {1000, 2000};
    fake::Reset(script);
    CTimer timer;
    timer.Start();
    EXPECT_EQ(timer.ElapsedMs(), 100.0f);
    EXPECT_EQ(timer.ElapsedMs(), 50.0f);
    const std::vector<std::string> expected = {
        "SDL_GetPerformanceCounter()",   "SDL_GetPerformanceCounter()",
        "SDL_GetPerformanceFrequency()", "SDL_GetPerformanceCounter()",
        "SDL_GetPerformanceFrequency()",
    };
    EXPECT_EQ(fake::Log(), expected);
}

TEST(CTimer, StartRestartsTheMeasurement)
{
    fake::Script script;
    script.counters = {0, 400, 500, 900};
    script.frequencies = {1000};
    fake::Reset(script);
    CTimer timer;
    timer.Start();
    EXPECT_EQ(timer.ElapsedMs(), 400.0f);
    timer.Start();
    EXPECT_EQ(timer.ElapsedMs(), 400.0f);
}

} // namespace
