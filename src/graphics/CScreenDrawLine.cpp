// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "graphics/CScreen.h"

#include <cstdlib>
#include <cstring>

namespace {

int Sign(int v)
{
    return (v > 0) - (v < 0);
}

// The error-term walk along the major axis. `major` and `minor` are the
// lengths L and S (L >= S > 0); the steps are pointer offsets of one pixel
// along each axis. The error term e starts at -L; per pixel, e += 2S, and when
// e reaches 0 or more the minor step is taken too and e -= 2L, which settles
// exact halves towards the end point. e stays within [-2L, 2L).
// For speed, e is kept one pixel ahead (already + 2S) and the minor step is
// masked in rather than branched on: docs/benchmarks.md has the reasons.
void Walk(CColor* p, int major, int minor, int majorStep, int minorStep, CColor color)
{
    const int twoMajor = 2 * major;
    const int twoMinor = 2 * minor;
    const int diagonalStep = majorStep + minorStep;
    int e = -major + twoMinor;
    *p = color;
    for (int k = 0; k < major; ++k) {
        const int stay = -static_cast<int>(e < 0); // all ones: no minor step
        p += diagonalStep - (minorStep & stay);
        *p = color;
        // e -= 2L unless staying, then the next pixel's e += 2S.
        e = (e + (twoMinor - twoMajor)) + (twoMajor & stay);
    }
}

// Fills a row in memory order. Each pixel goes in through memcpy as one
// 32-bit word, not by CColor's assignment, so that it can go out in vector
// stores; where the build defines the macro, an AVX2 clone is picked at load
// time. docs/benchmarks.md says why.
#ifdef VELMORA6_ROW_FILL_CLONES
__attribute__((target_clones("avx2", "default")))
#endif
void FillRow(CColor* p, int count, CColor color)
{
    for (int i = 0; i < count; ++i)
        std::memcpy(static_cast<void*>(p + i), &color, sizeof color);
}

} // namespace

void CScreen::DrawLine(int x0, int y0, int x1, int y1, CColor color)
{
    const int dx = x1 - x0;
    const int dy = y1 - y0;
    const int ax = std::abs(dx);
    const int ay = std::abs(dy);
    const int rowStep = Sign(dy) * width;
    CColor* p = pixels + Offset(x0, y0);

    if (dy == 0) {
        if (dx == 0)
            return;
        // Memory order, not drawing order: nothing observes the difference.
        FillRow(dx > 0 ? p : p - ax, ax + 1, color);
    } else if (dx == 0) {
        *p = color;
        for (int k = 0; k < ay; ++k) {
            p += rowStep;
            *p = color;
        }
    } else if (ax >= ay) {
        Walk(p, ax, ay, Sign(dx), rowStep, color);
    } else {
        Walk(p, ay, ax, rowStep, Sign(dx), color);
    }
}
