// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "app/SweptEllipse.h"

#include "app/CInput.h"
#include "figure/FigureFacts.h"
#include "figure/LineOracle.h"
#include "sdl/FakeSDL.h"
#include "sdl/TestScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

// Found by argument-dependent lookup, so they live beside Segment.
namespace sweep {

// Both ends are compared in order, so a segment and its reverse are unequal. That matters here
// because the direction a line is drawn in decides some of its pixels.
bool operator==(const Segment& a, const Segment& b)
{
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

// GoogleTest prints a failed comparison through this operator. Without it a mismatch would show
// raw bytes instead of coordinates.
std::ostream& operator<<(std::ostream& out, const Segment& s)
{
    return out << "(" << s.x0 << ", " << s.y0 << ") -> (" << s.x1 << ", " << s.y1 << ")";
}

} // namespace sweep

namespace {

using sweep::FrameSegment;
using sweep::PointX;
using sweep::PointY;
using sweep::Segment;

constexpr uint32_t kWhite = figure::kOpaqueWhite;
constexpr uint32_t kBlack = figure::kOpaqueBlack;
constexpr int kPixels = figure::kWidth * figure::kHeight;

// Frames run in the outer loop and phases in the inner one. AllSegmentsTogether relies on this
// order when it records the first zero-length segment.
template <typename Visit>
void ForEachSegment(Visit visit)
{
    for (int frame = 1; frame <= sweep::kFrames; ++frame)
        for (int phase = sweep::kFirstPhase; phase <= sweep::kLastPhase; phase += sweep::kPhaseStep)
            visit(frame, phase, FrameSegment(frame, phase));
}

struct SegmentCase {
    int frame;
    int phase;
    Segment segment;
};

TEST(SweptEllipsePoints, FirstFrame)
{
    int phase = sweep::kFirstPhase;
    for (const figure::Segment& e : figure::kFrameOne) {
        EXPECT_EQ(FrameSegment(1, phase), (Segment{e.x0, e.y0, e.x1, e.y1})) << "phase " << phase;
        phase += sweep::kPhaseStep;
    }
    // The phase advances once per table row, so ending one step past the last phase proves that
    // the table has exactly one row for each phase.
    EXPECT_EQ(phase, sweep::kLastPhase + sweep::kPhaseStep);
}

TEST(SweptEllipsePoints, FurtherSegments)
{
    // Each segment runs from the point of the previous frame to the frame's own. For frame 90,
    // phase 0, x starts at 200 * cos(89 degrees) + 320 = 323.49, cut to 323, and ends a hair under
    // 320, at 319. Only x depends on the phase, so the three rows of frame 180 share y 243 to 239.
    // Frame 77, phase -90 moves less than a pixel and has length zero.
    const SegmentCase cases[] = {
        {10, -70, {416, 271, 420, 274}},  {77, -90, {514, 434, 514, 434}},
        {90, -90, {519, 439, 520, 439}},  {90, 0, {323, 439, 319, 439}},
        {90, 90, {120, 439, 120, 439}},   {180, -90, {323, 243, 319, 239}},
        {180, 0, {120, 243, 120, 239}},   {180, 90, {316, 243, 320, 239}},
        {270, -90, {120, 40, 120, 40}},   {270, 0, {316, 40, 320, 40}},
        {270, 90, {519, 40, 519, 40}},    {360, -90, {316, 236, 320, 240}},
        {360, -60, {416, 236, 420, 240}}, {360, 0, {519, 236, 519, 240}},
        {360, 90, {323, 236, 319, 240}},
    };
    for (const SegmentCase& c : cases)
        EXPECT_EQ(FrameSegment(c.frame, c.phase), c.segment)
            << "frame " << c.frame << ", phase " << c.phase;
}

TEST(SweptEllipsePoints, RoundingStepsThatDecidePixels)
{
    // The sum of two float angles must stay in double: rounded to float it
    // lands just below a half and the point moves one pixel left.
    EXPECT_EQ(PointX(10, -70), 420);
    // Storing the sum in a float is what rounds it. The exact angle of -60 degrees gives 200 * 0.5
    // + 320 = 420, while a cosine just below 0.5 gives 419.99..., which the cast cuts to 419.
    const float roundedSum = sweep::Rad(10) + sweep::Rad(-70);
    EXPECT_EQ(static_cast<int>(200.0 * std::cos(static_cast<double>(roundedSum)) + 320.0), 419);

    // Truncation, not rounding: cos(rad(-90)) is a hair below zero.
    EXPECT_EQ(PointX(0, -90), 319);
    // rad(90) lies above pi/2, so sin is nine ulps below 1 and the bottom
    // row is 439; rad(180) and rad(360) lie above pi and 2 pi.
    EXPECT_EQ(PointY(90), 439);
    // Just past pi the sine is slightly negative, so the row falls short of 240 and truncates to
    // 239. Just past 2 pi it is slightly positive and the row stays 240.
    EXPECT_EQ(PointY(180), 239);
    EXPECT_EQ(PointY(360), 240);
    // Exact negation makes Rad(n) + Rad(-n) exactly zero, which the right edge depends on: only a
    // cosine of exactly 1 reaches column 520.
    EXPECT_EQ(sweep::Rad(-30), -sweep::Rad(30));
}

TEST(SweptEllipsePoints, ExtremeRowsAndColumns)
{
    std::set<int> bottom, top;
    // Rows count downwards, so the lowest row on the screen is the largest y.
    int lowestRow = 0;
    std::set<std::pair<int, int>> rightEdge;
    for (int n = 0; n <= 360; ++n) {
        lowestRow = std::max(lowestRow, PointY(n));
        if (PointY(n) == figure::kBottom)
            bottom.insert(n);
        if (PointY(n) == figure::kTop)
            top.insert(n);
        for (int phase = sweep::kFirstPhase; phase <= sweep::kLastPhase; phase += sweep::kPhaseStep)
            if (PointX(n, phase) == figure::kRight)
                rightEdge.emplace(n, phase);
    }
    EXPECT_EQ(lowestRow, figure::kBottom);
    std::set<int> bottomExpected, topExpected;
    // Truncation makes the extreme rows eleven points wide: sin(85 degrees) * 200 + 240 = 439.24
    // is still row 439, while 84 degrees gives 438.9 and row 438. The top mirrors this around 270.
    for (int n = 85; n <= 95; ++n)
        bottomExpected.insert(n);
    for (int n = 265; n <= 275; ++n)
        topExpected.insert(n);
    EXPECT_EQ(bottom, bottomExpected);
    EXPECT_EQ(top, topExpected);
    // The angles cancel only where the phase is -n. A full turn does not count: frame 360, phase 0
    // ends at 519, because its angle is not exactly 2 pi.
    std::set<std::pair<int, int>> rightExpected;
    for (int n = 0; n <= 90; n += 10)
        rightExpected.emplace(n, -n);
    EXPECT_EQ(rightEdge, rightExpected);
}

TEST(SweptEllipseFigure, AllSegmentsTogether)
{
    // The sum works as a checksum over all coordinates: one coordinate off by one changes it,
    // though errors that cancel out do not.
    long long sum = 0;
    int zeroLength = 0, segments = 0, writes = 0;
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    std::pair<int, int> firstZero{0, 0};
    ForEachSegment([&](int frame, int phase, const Segment& s) {
        ++segments;
        sum += s.x0 + s.y0 + s.x1 + s.y1;
        minX = std::min({minX, s.x0, s.x1});
        maxX = std::max({maxX, s.x0, s.x1});
        minY = std::min({minY, s.y0, s.y1});
        maxY = std::max({maxY, s.y0, s.y1});
        // The increment runs only for a zero-length segment, and it yields the old count, so
        // firstZero is set once, at the first of them.
        if (s.x0 == s.x1 && s.y0 == s.y1 && zeroLength++ == 0)
            firstZero = {frame, phase};
        // Pixels are counted per segment, so one that several segments cover counts several times.
        // This total is therefore not the number of white pixels.
        writes += static_cast<int>(ClosedFormLine(s.x0, s.y0, s.x1, s.y1).size());
        // Consecutive segments of one curve meet exactly.
        if (frame > 1) {
            const Segment before = FrameSegment(frame - 1, phase);
            EXPECT_TRUE(before.x1 == s.x0 && before.y1 == s.y0);
        }
    });
    EXPECT_EQ(segments, figure::kSegments);
    EXPECT_EQ(sum, figure::kCoordinateSum);
    EXPECT_EQ(zeroLength, figure::kZeroLengthSegments);
    EXPECT_EQ(firstZero,
              std::make_pair(figure::kFirstZeroLengthFrame, figure::kFirstZeroLengthPhase));
    EXPECT_EQ(writes, figure::kPixelWrites);
    EXPECT_EQ(minX, figure::kLeft);
    EXPECT_EQ(maxX, figure::kRight);
    EXPECT_EQ(minY, figure::kTop);
    EXPECT_EQ(maxY, figure::kBottom);
}

// The first frame whose white count is not the known one, as "frame N: W
// white, expected E"; "" when every frame has its count.
std::string FirstWrongCount(const std::vector<int>& whitesAfterFrame)
{
    // The size is checked first because the loop indexes one entry per frame and would read past
    // the end of a shorter list.
    if (whitesAfterFrame.size() != static_cast<size_t>(figure::kAnimationFrames))
        return std::to_string(whitesAfterFrame.size()) + " frames";
    for (int frame = 1; frame <= figure::kAnimationFrames; ++frame) {
        const int whites = whitesAfterFrame[static_cast<size_t>(frame - 1)];
        if (whites != figure::WhitesAfter(frame))
            return "frame " + std::to_string(frame) + ": " + std::to_string(whites) +
                   " white, expected " + std::to_string(figure::WhitesAfter(frame));
    }
    return "";
}

TEST(SweptEllipseFigure, WhitePixelsGrowFrameByFrameOnOpaqueBlack)
{
    TestScreen screen(figure::kWidth, figure::kHeight);
    screen->Clear(CColor(0, 0, 0, 255));
    std::vector<int> whites;
    for (int frame = 1; frame <= figure::kAnimationFrames; ++frame) {
        sweep::DrawFrame(*screen, frame);
        whites.push_back(screen.CountOf(kWhite));
        // White and black must add up to the whole screen, so a pixel of any third value, even one
        // differing only in alpha, fails here.
        ASSERT_EQ(screen.CountOf(kBlack), kPixels - whites.back()) << "frame " << frame;
    }
    EXPECT_EQ(FirstWrongCount(whites), "");
}

TEST(SweptEllipseFigure, DrawingDirectionDecidesHalfwayPixels)
{
    TestScreen forward(figure::kWidth, figure::kHeight), backward(figure::kWidth, figure::kHeight);
    forward->Clear(CColor(kBlack));
    backward->Clear(CColor(kBlack));
    const CColor white(kWhite);
    ForEachSegment([&](int, int, const Segment& s) {
        forward->DrawLine(s.x0, s.y0, s.x1, s.y1, white);
        backward->DrawLine(s.x1, s.y1, s.x0, s.y0, white);
    });
    // Differences are counted separately for each side, since equal white totals could hide pixels
    // that merely moved.
    int onlyForward = 0, onlyBackward = 0;
    for (int y = 0; y < figure::kHeight; ++y) {
        for (int x = 0; x < figure::kWidth; ++x) {
            const bool f = forward.Word(x, y) == kWhite, b = backward.Word(x, y) == kWhite;
            onlyForward += f && !b;
            onlyBackward += b && !f;
        }
    }
    EXPECT_EQ(forward.CountOf(kWhite), figure::kFinishedWhites);
    EXPECT_EQ(onlyForward, figure::kOnlyForward);
    EXPECT_EQ(onlyBackward, figure::kOnlyBackward);
}

TEST(SweptEllipseAnimation, EachFrameIsPresentedThenPacedWithoutTakingEvents)
{
    TestScreen screen(figure::kWidth, figure::kHeight);
    screen->Clear(CColor(kBlack));
    std::vector<int> whitesAtUpload;
    // Each upload against the closed-form lines of every segment up to its
    // frame: the first frame whose buffer differs, and where.
    std::vector<bool> lit(static_cast<size_t>(kPixels));
    std::string firstWrongPixel;
    fake::Reset();
    // The hook runs during each upload and so sees the buffer as it stands at that frame. After
    // Animate returns, only the finished figure could be checked.
    fake::Current().onUpdateTexture = [&](const void* pixels, int) {
        EXPECT_EQ(pixels, static_cast<const void*>(screen->Pixels()));
        whitesAtUpload.push_back(screen.CountOf(kWhite));
        // The number of uploads so far is the frame number, starting at 1. Since lit keeps its
        // earlier pixels, each call adds only its own frame's lines.
        const int frame = static_cast<int>(whitesAtUpload.size());
        for (int phase = sweep::kFirstPhase; phase <= sweep::kLastPhase;
             phase += sweep::kPhaseStep) {
            const Segment s = FrameSegment(frame, phase);
            for (const auto& [x, y] : ClosedFormLine(s.x0, s.y0, s.x1, s.y1))
                lit[static_cast<size_t>(x + y * figure::kWidth)] = true;
        }
        // Once a wrong pixel is recorded, both loops stop, and later uploads skip the comparison,
        // so the message names the earliest frame.
        for (int y = 0; y < figure::kHeight && firstWrongPixel.empty(); ++y)
            for (int x = 0; x < figure::kWidth && firstWrongPixel.empty(); ++x)
                if (screen.Word(x, y) !=
                    (lit[static_cast<size_t>(x + y * figure::kWidth)] ? kWhite : kBlack))
                    firstWrongPixel = "frame " + std::to_string(frame) + ": (" + std::to_string(x) +
                                      ", " + std::to_string(y) + ")";
    };
    CInput pump;
    sweep::Animate(*screen, pump);

    std::vector<std::string> expected;
    for (int frame = 1; frame <= figure::kAnimationFrames; ++frame) {
        // The last argument is the pitch in bytes: 640 pixels of four bytes make 2560.
        expected.push_back("SDL_UpdateTexture(texture, null, ptr, 2560)");
        expected.push_back("SDL_RenderCopy(renderer, texture, null, null)");
        expected.push_back("SDL_RenderPresent(renderer)");
        expected.push_back("SDL_Delay(20)");
    }
    // The whole log must match, so an extra SDL call in it, such as one polling events, fails the
    // test. The last frame is followed by a delay too.
    EXPECT_EQ(fake::Log(), expected);
    EXPECT_EQ(FirstWrongCount(whitesAtUpload), "");
    EXPECT_EQ(firstWrongPixel, "");
    EXPECT_FALSE(pump.IsQuit());
}

} // namespace
