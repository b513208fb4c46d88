// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "figure/LineOracle.h"
#include "sdl/TestScreen.h"
#include "gtest/NamedCase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using Point = std::pair<int, int>;
using PointSet = std::set<Point>;

constexpr uint32_t kBackground = 0xFF102030;
constexpr uint32_t kInk = 0xFFFFFFFF;

PointSet Draw(TestScreen& screen, int x0, int y0, int x1, int y1)
{
    screen->Clear(CColor(kBackground));
    screen->DrawLine(x0, y0, x1, y1, CColor(kInk));
    return screen.Differing(kBackground);
}

PointSet AsSet(const std::vector<Point>& points)
{
    return PointSet(points.begin(), points.end());
}

struct Line {
    int x0, y0, x1, y1;
    std::vector<Point> pixels; // in drawing order
};
// Named after the run across by the run down, and the direction, so that
// `ctest -R` can pick one.
using LineCase = e2e::Named<Line>;

class DrawLineCases : public ::testing::TestWithParam<LineCase> {};

TEST_P(DrawLineCases, WritesExactlyTheListedPixels)
{
    const Line& c = GetParam().value;
    TestScreen screen(10, 10);
    EXPECT_EQ(Draw(screen, c.x0, c.y0, c.x1, c.y1), AsSet(c.pixels));
    // The table itself: every listed pixel once, from start to end.
    EXPECT_EQ(AsSet(c.pixels).size(), c.pixels.size());
    if (!c.pixels.empty()) {
        EXPECT_EQ(c.pixels.front(), Point(c.x0, c.y0));
        EXPECT_EQ(c.pixels.back(), Point(c.x1, c.y1));
    }
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, DrawLineCases,
    ::testing::Values(
        LineCase{"ZeroLength", {3, 3, 3, 3, {}}},
        LineCase{"OneStepRight", {0, 0, 1, 0, {{0, 0}, {1, 0}}}},
        LineCase{"OneStepDown", {0, 0, 0, 1, {{0, 0}, {0, 1}}}},
        LineCase{"OneStepUpLeft", {1, 1, 0, 0, {{1, 1}, {0, 0}}}},
        LineCase{"HorizontalRightwards",
                 {1, 4, 6, 4, {{1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}}}},
        LineCase{"HorizontalLeftwards",
                 {6, 4, 1, 4, {{6, 4}, {5, 4}, {4, 4}, {3, 4}, {2, 4}, {1, 4}}}},
        LineCase{"VerticalDownwards",
                 {2, 1, 2, 7, {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}, {2, 6}, {2, 7}}}},
        LineCase{"VerticalUpwards",
                 {2, 7, 2, 1, {{2, 7}, {2, 6}, {2, 5}, {2, 4}, {2, 3}, {2, 2}, {2, 1}}}},
        LineCase{"DiagonalDownRight", {0, 0, 4, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}}},
        LineCase{"DiagonalDownLeft", {4, 0, 0, 4, {{4, 0}, {3, 1}, {2, 2}, {1, 3}, {0, 4}}}},
        // Exchanging the end points keeps the set when L / gcd(L, S) is odd...
        LineCase{"Odd5By2Forwards", {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}}},
        LineCase{"Odd5By2Backwards",
                 {5, 2, 0, 0, {{5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}}},
        LineCase{"Odd7By4Forwards",
                 {2, 5, 9, 1, {{2, 5}, {3, 4}, {4, 4}, {5, 3}, {6, 3}, {7, 2}, {8, 2}, {9, 1}}}},
        LineCase{"Odd7By4Backwards",
                 {9, 1, 2, 5, {{9, 1}, {8, 2}, {7, 2}, {6, 3}, {5, 3}, {4, 4}, {3, 4}, {2, 5}}}},
        // ...and changes it when it is even: halves go towards the end point.
        LineCase{"Even2By1Forwards", {0, 0, 2, 1, {{0, 0}, {1, 1}, {2, 1}}}},
        LineCase{"Even2By1Backwards", {2, 1, 0, 0, {{2, 1}, {1, 0}, {0, 0}}}},
        LineCase{"Even1By2Forwards", {0, 0, 1, 2, {{0, 0}, {1, 1}, {1, 2}}}},
        LineCase{"Even1By2Backwards", {1, 2, 0, 0, {{1, 2}, {0, 1}, {0, 0}}}},
        LineCase{"Even4By1Forwards", {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}}},
        LineCase{"Even4By1Backwards", {4, 1, 0, 0, {{4, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}}}},
        LineCase{"Even6By3Forwards",
                 {0, 0, 6, 3, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 3}}}},
        LineCase{"Even6By3Backwards",
                 {6, 3, 0, 0, {{6, 3}, {5, 2}, {4, 2}, {3, 1}, {2, 1}, {1, 0}, {0, 0}}}},
        LineCase{"Even1By4Forwards", {0, 0, 1, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}}}},
        LineCase{"Odd5By2Leftwards",
                 {5, 0, 0, 2, {{5, 0}, {4, 0}, {3, 1}, {2, 1}, {1, 2}, {0, 2}}}}),
    e2e::CaseName());

// Every segment whose end points differ by at most 12 in each axis, drawn
// from the middle of a buffer that leaves room all round.
class SmallSegments : public ::testing::Test {
protected:
    static constexpr int kReach = 12;
    static constexpr int kCentre = kReach;

    // Calls visit(dx, dy, x1, y1) for every end point, the zero offset included.
    template <typename Visit>
    void ForEachEnd(Visit visit)
    {
        for (int dy = -kReach; dy <= kReach; ++dy)
            for (int dx = -kReach; dx <= kReach; ++dx)
                visit(dx, dy, kCentre + dx, kCentre + dy);
    }

    TestScreen screen{2 * kReach + 1, 2 * kReach + 1};
};

TEST_F(SmallSegments, MatchClosedForm)
{
    ForEachEnd([&](int dx, int dy, int x1, int y1) {
        ASSERT_EQ(Draw(screen, kCentre, kCentre, x1, y1),
                  AsSet(ClosedFormLine(kCentre, kCentre, x1, y1)))
            << "segment to offset (" << dx << ", " << dy << ")";
    });
}

// Seeded random segments anywhere in a full-size buffer. Each one is checked
// inside a margin around its bounding box and then erased again; the final
// scan catches a stray write anywhere else.
TEST(DrawLine, MatchesClosedFormForRandomSegments)
{
    constexpr int kWidth = 640, kHeight = 480, kMargin = 2;
    TestScreen screen(kWidth, kHeight);
    screen->Clear(CColor(kBackground));
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> xs(0, kWidth - 1), ys(0, kHeight - 1);
    for (int i = 0; i < 3000; ++i) {
        const int x0 = xs(random), y0 = ys(random), x1 = xs(random), y1 = ys(random);
        screen->DrawLine(x0, y0, x1, y1, CColor(kInk));
        const std::vector<Point> expected = ClosedFormLine(x0, y0, x1, y1);
        for (const Point& p : expected)
            ASSERT_EQ(screen.Word(p.first, p.second), kInk);
        // With every expected pixel inked, an equal count means no other.
        int inked = 0;
        for (int y = std::max(0, std::min(y0, y1) - kMargin);
             y <= std::min(kHeight - 1, std::max(y0, y1) + kMargin); ++y)
            for (int x = std::max(0, std::min(x0, x1) - kMargin);
                 x <= std::min(kWidth - 1, std::max(x0, x1) + kMargin); ++x)
                inked += screen.Word(x, y) != kBackground;
        ASSERT_EQ(inked, static_cast<int>(AsSet(expected).size()))
            << "segment (" << x0 << ", " << y0 << ") -> (" << x1 << ", " << y1 << ")";
        for (const Point& p : expected)
            screen->SetPixel(p.first, p.second, CColor(kBackground));
    }
    EXPECT_EQ(screen.CountOf(kBackground), kWidth * kHeight);
}

// Properties that hold for any correct rasterizer, checked on the drawn
// pixels rather than through the closed form.
TEST_F(SmallSegments, CountCoverageAndDirectionProperties)
{
    ForEachEnd([&](int dx, int dy, int x1, int y1) {
        if (dx == 0 && dy == 0)
            return;
        SCOPED_TRACE(::testing::Message() << "offset (" << dx << ", " << dy << ")");
        const bool xMajor = std::abs(dx) >= std::abs(dy);
        const int L = std::max(std::abs(dx), std::abs(dy));
        const int S = std::min(std::abs(dx), std::abs(dy));

        const PointSet forward = Draw(screen, kCentre, kCentre, x1, y1);
        ASSERT_EQ(forward.size(), static_cast<size_t>(L + 1));
        std::set<int> majors;
        for (const Point& p : forward)
            majors.insert(xMajor ? p.first : p.second);
        EXPECT_EQ(majors.size(), forward.size()) << "one pixel per major line";
        EXPECT_TRUE(forward.count({kCentre, kCentre}) && forward.count({x1, y1}));

        const PointSet backward = Draw(screen, x1, y1, kCentre, kCentre);
        const bool oddRatio = (L / std::gcd(L, S)) % 2 == 1;
        EXPECT_EQ(forward == backward, oddRatio);
    });
}

TEST(DrawLine, StoresTheWholeWordAlphaIncludedAndTouchesNothingElse)
{
    TestScreen screen(8, 3);
    screen->Clear(CColor(0xFFABCDEF));
    screen->DrawLine(1, 1, 6, 1, CColor(0x12, 0x34, 0x56, 0x00));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(screen.Word(x, y), (y == 1 && x >= 1 && x <= 6) ? 0x00123456u : 0xFFABCDEFu)
                << x << "," << y;
}

} // namespace
