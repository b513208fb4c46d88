// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

// What is known of the window, the run and the figure, for the tests at every
// level and the release checks. Every figure number below was worked out from
// the curves' formula (float angles, summed in double, truncated toward zero)
// and the closed-form line, apart from the program's code; the line above each
// says what was counted and what else shows it.

#include <chrono>
#include <cstdint>

namespace figure {

// The window's client area and the frame buffer, in pixels.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// One frame per degree, each presented and followed by a fixed delay; so no
// run takes less than 360 x 20 ms.
constexpr int kAnimationFrames = 360;
constexpr int kFrameDelayMs = 20;
constexpr std::chrono::milliseconds kAnimationLowerBound{kAnimationFrames * kFrameDelayMs};

// Buffer words (0xAARRGGBB): the figure is opaque white on opaque black.
constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// The finished figure's white pixels; the golden image captured from the real
// window (tests/support/figure.bmp) has the same.
constexpr int kFinishedWhites = 17569;
// White pixels after frames 1, 90, 180, 270 and 360: the union of the lines
// of every segment so far, counted; the frames the program saves headless
// show the same.
struct WhitesAfter {
    int frame;
    int whites;
};
constexpr WhitesAfter kWhitesAfter[] = {
    {1, 69}, {90, 4704}, {180, 8794}, {270, 13491}, {kAnimationFrames, kFinishedWhites}};

struct Segment {
    int x0, y0, x1, y1;
};

// Frame 1's nineteen segments, phase -90 to 90 in steps of 10: the formula at
// degrees 0 and 1.
constexpr Segment kFrameOne[] = {
    {319, 240, 323, 243}, {354, 240, 358, 243}, {388, 240, 391, 243}, {419, 240, 423, 243},
    {448, 240, 451, 243}, {473, 240, 475, 243}, {493, 240, 494, 243}, {507, 240, 509, 243},
    {516, 240, 517, 243}, {520, 240, 519, 243}, {516, 240, 516, 243}, {507, 240, 506, 243},
    {493, 240, 491, 243}, {473, 240, 470, 243}, {448, 240, 445, 243}, {419, 240, 416, 243},
    {388, 240, 385, 243}, {354, 240, 351, 243}, {319, 240, 316, 243}};

// All 360 x 19 segments together.
constexpr int kSegments = 6840;
// x0 + y0 + x1 + y1, summed over every segment.
constexpr long long kCoordinateSum = 7647179;
// Segments whose ends coincide (the curve stood still for a degree); the
// first is frame 77's at phase -90.
constexpr int kZeroLengthSegments = 109;
constexpr int kFirstZeroLengthFrame = 77;
constexpr int kFirstZeroLengthPhase = -90;
// The smallest and largest coordinates of any segment's ends.
constexpr int kLeft = 120;
constexpr int kRight = 520;
constexpr int kTop = 40;
constexpr int kBottom = 439;
// Pixels written over the whole animation: L + 1 for every segment of
// nonzero length L (its longer axis).
constexpr int kPixelWrites = 26012;
// With every segment drawn from its end to its start instead, these many of
// the figure's pixels are no longer written, and these many others are.
constexpr int kOnlyForward = 2016;
constexpr int kOnlyBackward = 2014;

} // namespace figure
