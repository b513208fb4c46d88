// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// The golden image the other tests compare with is itself checked, so that a
// bad capture cannot pass for the figure: here as the tests read it, and
// pixel for pixel against the figure worked out apart from the program by
// figure.golden (tests/support/figure/figure_whites.py --golden).
#include "process/ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace e2e;

namespace {

TEST(GoldenImageTest, IsTheFinishedFigureInWhiteOnBlack)
{
    const Image& golden = Golden();
    ASSERT_EQ(golden.width, kWidth);
    ASSERT_EQ(golden.height, kHeight);
    EXPECT_EQ(NonBlackAndWhite(golden), "");
    EXPECT_EQ(CountColor(golden, kWhite), figure::kFinishedWhites);

    // x = 320 + 200 cos(...) and y = 240 + 200 sin(...), truncated toward
    // zero, keep every curve within the box its segments' ends span.
    int left = kWidth, right = -1, top = kHeight, bottom = -1;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (golden.At(x, y) != kWhite)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    EXPECT_GE(left, figure::kLeft);
    EXPECT_LE(right, figure::kRight);
    EXPECT_GE(top, figure::kTop);
    EXPECT_LE(bottom, figure::kBottom);
}

} // namespace
