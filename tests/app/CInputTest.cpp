// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "app/CInput.h"

#include "sdl/FakeSDL.h"

#include <gtest/gtest.h>

namespace {

TEST(CInput, StartsWithoutQuitAtTheOrigin)
{
    const CInput fresh;
    EXPECT_FALSE(fresh.IsQuit());
    EXPECT_EQ(fresh.MouseX(), 0);
    EXPECT_EQ(fresh.MouseY(), 0);
}

TEST(CInput, EmptyQueueChangesNothing)
{
    fake::Reset();
    CInput pump;
    pump.Poll();
    EXPECT_FALSE(pump.IsQuit());
    EXPECT_EQ(pump.MouseX(), 0);
    EXPECT_EQ(pump.MouseY(), 0);
    // The exact log shows that one Poll asks SDL once, even with nothing waiting, and makes no
    // other logged call.
    EXPECT_EQ(fake::Log(), std::vector<std::string>{"SDL_PollEvent()"});
}

TEST(CInput, TakesOneEventPerPollInArrivalOrder)
{
    fake::Script script;
    // The last motion lies outside a 640 x 480 window, at x = -9 and y = 700, so a pump that
    // clamped positions or stopped reading after the quit would fail.
    script.events = {fake::MotionEvent(5, 6), fake::KeyEvent(), fake::QuitEvent(),
                     fake::MotionEvent(-9, 700)};
    fake::Reset(script);
    CInput pump;

    const struct {
        bool quit;
        int x, y;
    } after[] = {
        {false, 5, 6},   // motion stores the position
        {false, 5, 6},   // a key is taken and dropped
        {true, 5, 6},    // quit
        {true, -9, 700}, // quit stays; motion still tracked
        {true, -9, 700}, // queue empty
    };
    for (const auto& state : after) {
        pump.Poll();
        EXPECT_EQ(pump.IsQuit(), state.quit);
        EXPECT_EQ(pump.MouseX(), state.x);
        EXPECT_EQ(pump.MouseY(), state.y);
    }
    // Five polls meet four events: the last finds the queue empty but still makes its one call.
    EXPECT_EQ(fake::Count("SDL_PollEvent"), 5);
}

TEST(CInput, DelayOnlyWaits)
{
    fake::Reset();
    CInput pump;
    pump.Delay(20);
    pump.Delay(0);
    // A zero delay still reaches SDL, and no SDL_PollEvent appears, so waiting takes no events.
    EXPECT_EQ(fake::Log(), (std::vector<std::string>{"SDL_Delay(20)", "SDL_Delay(0)"}));
    EXPECT_FALSE(pump.IsQuit());
}

} // namespace
