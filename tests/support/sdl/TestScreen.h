// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

#include "NonCopyable.h"
#include "graphics/CScreen.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

// A CScreen with a buffer of any size, made on the SDL stand-in and closed on
// destruction. Tests see its pixels as plain 32-bit words.
class TestScreen : private NonCopyable {
public:
    TestScreen(int width, int height);
    ~TestScreen();
    CScreen& operator*() { return screen; }
    CScreen* operator->() { return &screen; }

    uint32_t Word(int x, int y) const;
    // Every (x, y) whose word differs from `background`.
    std::set<std::pair<int, int>> Differing(uint32_t background) const;
    int CountOf(uint32_t word) const;

private:
    CScreen screen;
};
