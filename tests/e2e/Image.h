#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// A picture as 0xRRGGBB values, row by row; alpha plays no part.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// Reads any BMP that SDL reads (1-bit to 32-bit). Throws std::runtime_error.
Image LoadBmp(const std::string& path);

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

// FNV-1a over the size and the pixels.
std::uint64_t Hash(const Image& image);
