// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <SDL_endian.h>

#include <cstdint>

// One pixel of the frame buffer. The members lie in memory as b, g, r, a, so
// on a little-endian host the four bytes read as the word 0xAARRGGBB, which is
// SDL_PIXELFORMAT_ARGB8888: the buffer uploads to the texture unconverted.
class CColor {
public:
    CColor() = default;
    CColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
        : b(blue), g(green), r(red), a(alpha)
    {
    }
    explicit CColor(uint32_t packed)
        : b(static_cast<uint8_t>(packed)), g(static_cast<uint8_t>(packed >> 8)),
          r(static_cast<uint8_t>(packed >> 16)), a(static_cast<uint8_t>(packed >> 24))
    {
    }

    uint32_t Packed() const
    {
        return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 |
               static_cast<uint32_t>(g) << 8 | b;
    }

    uint8_t b = 0;
    uint8_t g = 0;
    uint8_t r = 0;
    uint8_t a = 255;
};

static_assert(sizeof(CColor) == 4, "a CColor is one 32-bit pixel");
static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN,
              "CColor's bytes b, g, r, a read as ARGB8888 only on a little-endian host; a "
              "big-endian one needs the members reversed (or the texture as BGRA8888)");
