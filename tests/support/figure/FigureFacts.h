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
constexpr std::chrono::milliseconds kFrameDelay{kFrameDelayMs};
constexpr std::chrono::milliseconds kAnimationLowerBound{kAnimationFrames * kFrameDelayMs};

// Buffer words (0xAARRGGBB): the figure is opaque white on opaque black.
constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// White pixels after each frame: the union of the lines of every segment so
// far, counted; the frames the program saves headless show the same.
// Written by tests/support/figure/figure_whites.py: run it after changing it.
// clang-format off
constexpr int kWhitesAfterFrame[kAnimationFrames] = {
       69,   128,   204,   263,   324,   381,   457,   516,   592,   642,
      717,   776,   835,   911,   960,  1034,  1093,  1152,  1228,  1279,
     1338,  1397,  1473,  1532,  1582,  1639,  1698,  1757,  1816,  1882,
     1940,  1986,  2045,  2104,  2155,  2212,  2271,  2330,  2376,  2428,
     2488,  2534,  2593,  2642,  2694,  2743,  2802,  2851,  2897,  2950,
     3002,  3048,  3097,  3146,  3189,  3238,  3287,  3336,  3382,  3430,
     3473,  3519,  3568,  3611,  3655,  3698,  3747,  3790,  3830,  3871,
     3923,  3963,  4006,  4049,  4090,  4133,  4172,  4215,  4255,  4295,
     4341,  4381,  4421,  4460,  4502,  4543,  4582,  4622,  4660,  4704,
     4744,  4782,  4822,  4861,  4870,  4902,  4941,  4981,  5019,  5030,
     5063,  5101,  5142,  5181,  5191,  5223,  5264,  5305,  5343,  5371,
     5415,  5453,  5494,  5539,  5563,  5608,  5649,  5694,  5736,  5762,
     5807,  5849,  5894,  5939,  5966,  6011,  6056,  6101,  6143,  6177,
     6228,  6270,  6315,  6368,  6398,  6449,  6494,  6547,  6589,  6630,
     6683,  6725,  6778,  6831,  6870,  6921,  6974,  7027,  7069,  7113,
     7181,  7234,  7287,  7340,  7380,  7431,  7484,  7552,  7605,  7647,
     7701,  7769,  7822,  7875,  7927,  7978,  8046,  8099,  8152,  8208,
     8262,  8330,  8383,  8451,  8493,  8559,  8612,  8680,  8733,  8794,
     8851,  8910,  8986,  9045,  9106,  9163,  9239,  9298,  9374,  9427,
     9502,  9561,  9620,  9696,  9745,  9819,  9878,  9937, 10013, 10065,
    10123, 10182, 10258, 10317, 10367, 10424, 10483, 10542, 10601, 10655,
    10730, 10776, 10835, 10894, 10945, 11002, 11061, 11120, 11166, 11218,
    11278, 11324, 11383, 11432, 11484, 11533, 11592, 11641, 11687, 11743,
    11792, 11838, 11887, 11936, 11979, 12028, 12077, 12126, 12172, 12220,
    12263, 12309, 12358, 12401, 12445, 12488, 12537, 12580, 12620, 12664,
    12713, 12753, 12796, 12839, 12880, 12923, 12962, 13005, 13045, 13087,
    13130, 13170, 13210, 13249, 13291, 13332, 13371, 13411, 13449, 13491,
    13532, 13570, 13610, 13649, 13658, 13690, 13729, 13769, 13807, 13818,
    13848, 13886, 13927, 13966, 13976, 14008, 14049, 14090, 14128, 14156,
    14197, 14235, 14276, 14321, 14345, 14390, 14431, 14476, 14518, 14544,
    14592, 14634, 14679, 14724, 14751, 14796, 14841, 14886, 14928, 14962,
    15016, 15058, 15103, 15156, 15186, 15237, 15282, 15335, 15377, 15416,
    15470, 15512, 15565, 15618, 15657, 15708, 15761, 15814, 15856, 15904,
    15970, 16023, 16076, 16129, 16169, 16220, 16273, 16341, 16394, 16437,
    16491, 16559, 16612, 16665, 16717, 16768, 16836, 16889, 16942, 16998,
    17049, 17117, 17170, 17238, 17280, 17346, 17399, 17467, 17520, 17569,
};
// clang-format on
// End of the table written by tests/support/figure/figure_whites.py.

// Frame 1 to kAnimationFrames.
constexpr int WhitesAfter(int frame)
{
    return kWhitesAfterFrame[frame - 1];
}

// The finished figure's white pixels; the golden image captured from the real
// window (tests/support/figure/figure.bmp) has the same.
constexpr int kFinishedWhites = WhitesAfter(kAnimationFrames);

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
