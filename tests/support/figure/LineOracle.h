// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <utility>
#include <vector>

// The pixels CScreen::DrawLine must write for a segment, from the closed form
// rather than a walk: with L and S the longer and the shorter of |dx| and
// |dy|, the k-th pixel (k = 0..L) lies k steps along the major axis and
// round(k * S / L) along the minor one, halves towards the end point, that
// is floor((2kS + L) / 2L). In drawing order; none for a zero-length segment.
std::vector<std::pair<int, int>> ClosedFormLine(int x0, int y0, int x1, int y1);
