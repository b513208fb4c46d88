// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "sdl/TestScreen.h"

#include "sdl/FakeSDL.h"

TestScreen::TestScreen(int width, int height)
{
    fake::Reset();
    screen.Init("test", width, height);
    screen.CreateBuffer();
}

TestScreen::~TestScreen()
{
    screen.Close();
}

uint32_t TestScreen::Word(int x, int y) const
{
    return screen.GetPixel(x, y).Packed();
}

std::set<std::pair<int, int>> TestScreen::Differing(uint32_t background) const
{
    std::set<std::pair<int, int>> points;
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
            if (Word(x, y) != background)
                points.emplace(x, y);
    return points;
}

int TestScreen::CountOf(uint32_t word) const
{
    int n = 0;
    const int count = screen.Width() * screen.Height();
    // Walks the buffer as one run of width * height pixels: a 4 by 3 screen checks indices 0 to
    // 11.
    for (int i = 0; i < count; ++i)
        n += screen.Pixels()[i].Packed() == word;
    return n;
}
