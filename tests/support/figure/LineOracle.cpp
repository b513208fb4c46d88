// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "figure/LineOracle.h"

#include <algorithm>
#include <cstdlib>

std::vector<std::pair<int, int>> ClosedFormLine(int x0, int y0, int x1, int y1)
{
    const int dx = x1 - x0, dy = y1 - y0;
    const int sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int L = std::max(std::abs(dx), std::abs(dy));
    const int S = std::min(std::abs(dx), std::abs(dy));
    std::vector<std::pair<int, int>> points;
    // Also keeps the divisor 2 * L below from being zero.
    if (L == 0)
        return points;
    for (int k = 0; k <= L; ++k) {
        // Adding L before the division rounds halves up: with L = 4 and S = 1, k = 1 gives 6 / 8 =
        // 0 and k = 2 gives 8 / 8 = 1.
        const int minor = (2 * k * S + L) / (2 * L);
        points.emplace_back(x0 + sx * (xMajor ? k : minor), y0 + sy * (xMajor ? minor : k));
    }
    return points;
}
