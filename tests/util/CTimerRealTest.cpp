// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "util/CTimer.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

TEST(CTimerOnRealCounter, StartsNearZeroAndGrowsAcrossADelay)
{
    ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0) << SDL_GetError();
    CTimer timer;
    timer.Start();
    const float first = timer.ElapsedMs();
    EXPECT_GE(first, 0.0f);
    // Leaves room for the scheduler to pause the test between Start and the reading.
    EXPECT_LT(first, 50.0f);
    SDL_Delay(30);
    const float later = timer.ElapsedMs();
    // One millisecond under the delay, since the delay and the counter may not round alike.
    EXPECT_GE(later, 29.0f);
    EXPECT_GT(later, first);
    SDL_Quit();
}

} // namespace
