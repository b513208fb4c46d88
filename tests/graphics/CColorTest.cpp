// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "graphics/CColor.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

std::array<uint8_t, 4> Bytes(CColor c)
{
    // The copy takes sizeof c bytes, so it relies on CColor being no larger than these four.
    std::array<uint8_t, 4> bytes;
    std::memcpy(bytes.data(), &c, sizeof c);
    return bytes;
}

uint32_t Word(CColor c)
{
    // The same storage read as a number, so the result follows the host's byte order: 56 34 12 78
    // reads as 0x78123456 on a little-endian one.
    uint32_t word;
    std::memcpy(&word, &c, sizeof c);
    return word;
}

struct ColorCase {
    const char* name;
    CColor color;
    std::array<uint8_t, 4> memory; // b, g, r, a
    uint32_t word;
};

TEST(CColor, LaysOutAsLittleEndianArgb)
{
    // Components that all differ, as in the first case, make any two swapped channels show.
    const ColorCase cases[] = {
        {"components", CColor(0x12, 0x34, 0x56, 0x78), {0x56, 0x34, 0x12, 0x78}, 0x78123456},
        {"default", CColor(), {0x00, 0x00, 0x00, 0xFF}, 0xFF000000},
        {"packed", CColor(0x78123456u), {0x56, 0x34, 0x12, 0x78}, 0x78123456},
        {"opaque black", CColor(0, 0, 0, 255), {0x00, 0x00, 0x00, 0xFF}, 0xFF000000},
        {"opaque white", CColor(255, 255, 255, 255), {0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFF},
        {"transparent", CColor(0x01, 0x02, 0x03, 0x00), {0x03, 0x02, 0x01, 0x00}, 0x00010203},
    };
    for (const ColorCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Bytes(c.color), c.memory);
        EXPECT_EQ(Word(c.color), c.word);
        EXPECT_EQ(c.color.Packed(), c.word);
    }
}

TEST(CColor, DefaultIsOpaqueBlackInANewArray)
{
    // Without parentheses, new[] gives the elements no zeroing of its own, so the opaque alpha has
    // to come from the default constructor.
    const CColor* array = new CColor[3];
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Word(array[i]), 0xFF000000u);
    delete[] array;
}

} // namespace
