// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0xFF0000;

// A picture as 0xRRGGBB values, row by row; alpha plays no part.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// Reads any BMP that SDL reads (1-bit to 32-bit). Throws std::runtime_error.
Image LoadBmp(const std::string& path);
// Writes a 32-bit BMP. Throws std::runtime_error.
void SaveBmp(const Image& image, const std::string& path);
// Reads any PNG that libpng reads (a compositor's screenshot). Throws
// std::runtime_error.
Image LoadPng(const std::string& path);

// Where `part` appears, pixel for pixel, inside `whole`: the top left corner
// of the first place found, row by row. A picture with no pixel but black is
// never looked for, since a black area would match it anywhere.
struct Place {
    int x = 0;
    int y = 0;
};
std::optional<Place> FindPicture(const Image& whole, const Image& part);
// The width x height area of `image` from (x, y), which must lie inside it.
Image Crop(const Image& image, Place corner, int width, int height);

long CountColor(const Image& image, std::uint32_t rgb);

// Each check returns "" when it holds, else how many pixels break it and
// where the first one is, so a failure names the pixel to look at.

// Every pixel is black or white.
std::string NonBlackAndWhite(const Image& image);
// Same size and every pixel equal.
std::string Difference(const Image& actual, const Image& expected);
// Every pixel of `part` is black or equal to the same pixel of `whole`: a
// frame still being drawn lies within the finished figure.
std::string OutsideOf(const Image& part, const Image& whole);

// Where a check above fails, as a picture: `expected` (or `whole`) at a quarter
// of its brightness, every pixel that breaks the check red. Where the sizes
// differ it covers both, and a pixel only one of them has is red.
Image MarkDifferences(const Image& actual, const Image& expected);
Image MarkOutside(const Image& part, const Image& whole);

// The build tree's folder for the pictures of failed checks.
const char* FailedPicturesFolder();

// Keeps the pictures of a failed check for a person to look at, as
// NAME-captured.bmp, NAME-expected.bmp and NAME-differences.bmp (`marks`) in
// `folder`, made if missing, and returns lines that name the three paths, for
// the failure message. Characters of `name` unfit for a file name become '_'.
// Never throws: a picture that cannot be written is named with the reason.
std::string KeepPictures(const std::string& folder, const std::string& name, const Image& captured,
                         const Image& expected, const Image& marks);

// FNV-1a over the size and the pixels.
std::uint64_t Hash(const Image& image);
