// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "figure/Image.h"

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// At least six digits, zero padded, so black reads 0x000000. Even a full 32-bit value fits: ten
// characters and the terminator.
std::string Hex(std::uint32_t rgb)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(rgb));
    return text;
}

std::string SizeOf(const Image& image)
{
    return std::to_string(image.width) + "x" + std::to_string(image.height);
}

// The rules of the checks, pixel by pixel, shared by their messages and their
// marked pictures.
bool Differs(std::uint32_t actual, std::uint32_t expected)
{
    return actual != expected;
}

// Not symmetric: black in `part` passes over white in `whole`, while white over black breaks the
// rule, so callers must keep the argument order.
bool LitOutside(std::uint32_t part, std::uint32_t whole)
{
    return part != kBlack && part != whole;
}

// Counts the pixels for which `bad(index)` holds and describes the first.
// A template, not std::function: it runs for every pixel of hundreds of frames.
template <typename Bad, typename Describe>
std::string Violations(const Image& image, Bad bad, Describe describe)
{
    long count = 0;
    size_t first = 0;
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        if (!bad(i))
            continue;
        // The old count is tested, so `first` is set once, at the first hit, while the counting
        // goes on to the last pixel.
        if (count++ == 0)
            first = i;
    }
    // A picture without pixels also leaves here, before its zero width could become the divisor
    // below.
    if (count == 0)
        return "";
    const size_t width = static_cast<size_t>(image.width);
    // Turns the index back into a place: in a picture 3 wide, index 4 is (4 % 3, 4 / 3) = (1, 1).
    return std::to_string(count) + " pixel(s); the first at (" + std::to_string(first % width) +
           ", " + std::to_string(first / width) + ") " + describe(first);
}

// Violations of `bad(pixel, its other)` between two pictures of one size;
// `other` says what the second is, in the messages.
template <typename Bad>
std::string PairViolations(const Image& image, const Image& base, const std::string& other, Bad bad)
{
    // Must come first, since one index is used for both pictures below. 2x3 and 3x2 both hold six
    // pixels, yet index 2 is (0, 1) in the one and (2, 0) in the other.
    if (image.width != base.width || image.height != base.height)
        return "size " + SizeOf(image) + ", " + other + " " + SizeOf(base);
    return Violations(
        image, [&](size_t i) { return bad(image.pixels[i], base.pixels[i]); },
        [&](size_t i) {
            return "is " + Hex(image.pixels[i]) + ", " + other + " " + Hex(base.pixels[i]);
        });
}

// `base` dimmed, with red where `bad(actual pixel, base pixel)` holds or only
// one of the two pictures has a pixel.
template <typename Bad>
Image Marked(const Image& actual, const Image& base, Bad bad)
{
    Image marks;
    // Each side takes its own maximum, so 2x3 and 3x2 give 3x3, where the corner (2, 2) lies in
    // neither picture and turns red as well.
    marks.width = std::max(actual.width, base.width);
    marks.height = std::max(actual.height, base.height);
    marks.pixels.reserve(static_cast<size_t>(marks.width) * static_cast<size_t>(marks.height));
    const auto inside = [](const Image& image, int x, int y) {
        return x < image.width && y < image.height;
    };
    for (int y = 0; y < marks.height; ++y) {
        for (int x = 0; x < marks.width; ++x) {
            // `At` does not check x against the width, and an x past it would land in a later row,
            // so both pictures are asked first and || skips `bad` when either lacks the pixel.
            const bool both = inside(actual, x, y) && inside(base, x, y);
            // The dimming shifts the whole word, which quarters each channel but lets two bits
            // slip into the channel below; the mask drops them. White goes from 0xFFFFFF to
            // 0x3FFFFF to 0x3F3F3F.
            if (!both || bad(actual.At(x, y), base.At(x, y)))
                marks.pixels.push_back(kRed);
            else
                marks.pixels.push_back((base.At(x, y) >> 2) & 0x3F3F3F);
        }
    }
    return marks;
}

// A name fit for a file: test names hold '/' and the like.
std::string FileName(const std::string& name)
{
    std::string file = name;
    for (char& c : file) {
        // Spelled out as ASCII ranges, so the result does not hang on the locale.
        // "Suite/Case.Name/1" becomes "Suite_Case.Name_1".
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
        if (!plain)
            c = '_';
    }
    return file;
}

} // namespace

Image LoadBmp(const std::string& path)
{
    SurfacePtr loaded(SDL_LoadBMP(path.c_str()), SDL_FreeSurface);
    if (!loaded)
        throw std::runtime_error("cannot read " + path + ": " + SDL_GetError());
    // Whatever depth the file has, the loop below then meets a single layout: one 32-bit word per
    // pixel, 0xAARRGGBB.
    SurfacePtr converted(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0),
                         SDL_FreeSurface);
    if (!converted)
        throw std::runtime_error("cannot convert " + path + ": " + SDL_GetError());

    Image image;
    image.width = converted->w;
    image.height = converted->h;
    image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    const auto* bytes = static_cast<const unsigned char*>(converted->pixels);
    for (int y = 0; y < image.height; ++y) {
        // The pitch counts bytes and may include padding after a row, so the row's start is worked
        // out in bytes before the cast to words. The mask then clears alpha, without which white
        // would not equal kWhite.
        const auto* row = reinterpret_cast<const std::uint32_t*>(bytes + y * converted->pitch);
        for (int x = 0; x < image.width; ++x)
            image.pixels[static_cast<size_t>(y * image.width + x)] = row[x] & 0xFFFFFF;
    }
    return image;
}

void SaveBmp(const Image& image, const std::string& path)
{
    // SDL's surface only borrows the pixels, and wants them writable.
    std::vector<std::uint32_t> pixels = image.pixels;
    // Declared after `pixels`, the surface is freed before the memory it points into. The pitch of
    // width * 4 says that rows follow each other without padding, as they do in an Image.
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), image.width, image.height,
                                                          32, image.width * 4,
                                                          SDL_PIXELFORMAT_RGB888),
                       SDL_FreeSurface);
    if (!surface)
        throw std::runtime_error("cannot make a surface for " + path + ": " + SDL_GetError());
    if (SDL_SaveBMP(surface.get(), path.c_str()) != 0)
        throw std::runtime_error("cannot write " + path + ": " + SDL_GetError());
}

Image LoadPng(const std::string& path)
{
    // libpng wants the structure zeroed and its version set before the first call.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    // Fills in the width and height, so the buffer can be sized only after this call.
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        throw std::runtime_error("cannot read " + path + ": " + png.message);
    // 0xRRGGBB words in memory order B, G, R, A on a little-endian machine.
    png.format = PNG_FORMAT_BGRA;
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(static_cast<size_t>(png.width) * png.height);
    // The row stride of 0 stands for tightly packed rows, which is how `pixels` is sized. No
    // background is needed as the format keeps alpha, and no colour map as it has none.
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr))
        throw std::runtime_error("cannot decode " + path + ": " + png.message);
    for (std::uint32_t& pixel : image.pixels)
        pixel &= 0xFFFFFF;
    return image;
}

std::optional<Place> FindPicture(const Image& whole, const Image& part)
{
    // Only the places that put part's first non-black pixel on a pixel of
    // the same colour are compared whole.
    const auto anchor = std::find_if(part.pixels.begin(), part.pixels.end(),
                                     [](std::uint32_t pixel) { return pixel != kBlack; });
    // Past this check the anchor can be dereferenced, part.width is not zero and the loops below
    // have at least one place to try.
    if (anchor == part.pixels.end() || part.width > whole.width || part.height > whole.height)
        return std::nullopt;
    const int index = static_cast<int>(anchor - part.pixels.begin());
    const int ax = index % part.width;
    const int ay = index / part.width;
    // The loops walk the anchor's position, not the corner's. For a 3x2 part with its anchor at
    // (1, 0) in a 5x4 whole, x runs from 1 to 3 and y from 0 to 2, so the corner stays within (0,
    // 0) to (2, 2).
    for (int y = ay; y <= whole.height - part.height + ay; ++y) {
        for (int x = ax; x <= whole.width - part.width + ax; ++x) {
            if (whole.At(x, y) != *anchor)
                continue;
            const Place corner{x - ax, y - ay};
            bool same = true;
            // The part's rows lie whole.width apart in `whole`, so each is compared on its own,
            // and the first that differs ends the comparison.
            for (int py = 0; same && py < part.height; ++py)
                same = std::equal(part.pixels.begin() + py * part.width,
                                  part.pixels.begin() + (py + 1) * part.width,
                                  whole.pixels.begin() + (corner.y + py) * whole.width + corner.x);
            if (same)
                return corner;
        }
    }
    return std::nullopt;
}

Image Crop(const Image& image, Place corner, int width, int height)
{
    Image part;
    part.width = width;
    part.height = height;
    part.pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Row by row, as an Image stores its pixels. An area past the right edge would pick up pixels
    // of the next row, because `At` does not check x.
    for (int y = corner.y; y < corner.y + height; ++y)
        for (int x = corner.x; x < corner.x + width; ++x)
            part.pixels.push_back(image.At(x, y));
    return part;
}

long CountColor(const Image& image, std::uint32_t rgb)
{
    long count = 0;
    for (std::uint32_t pixel : image.pixels)
        count += pixel == rgb ? 1 : 0;
    return count;
}

std::string NonBlackAndWhite(const Image& image)
{
    return Violations(
        image, [&](size_t i) { return image.pixels[i] != kBlack && image.pixels[i] != kWhite; },
        [&](size_t i) { return "is " + Hex(image.pixels[i]); });
}

std::string Difference(const Image& actual, const Image& expected)
{
    return PairViolations(actual, expected, "expected", Differs);
}

std::string OutsideOf(const Image& part, const Image& whole)
{
    // `part` goes first: LitOutside lets black pass only in its first argument.
    return PairViolations(part, whole, "the whole's", LitOutside);
}

Image MarkDifferences(const Image& actual, const Image& expected)
{
    return Marked(actual, expected, Differs);
}

Image MarkOutside(const Image& part, const Image& whole)
{
    return Marked(part, whole, LitOutside);
}

const char* FailedPicturesFolder()
{
    return VELMORA6_FAILED_PICTURES;
}

std::string KeepPictures(const std::string& folder, const std::string& name, const Image& captured,
                         const Image& expected, const Image& marks)
{
    std::error_code ignored; // a folder that cannot be made fails each SaveBmp below
    std::filesystem::create_directories(folder, ignored);
    std::string lines;
    // Pointers, so that the list does not copy the pictures.
    for (const auto& [what, image] : {std::pair<const char*, const Image*>{"captured", &captured},
                                      {"expected", &expected},
                                      {"differences", &marks}}) {
        const std::string path = folder + "/" + FileName(name) + "-" + what + ".bmp";
        lines += std::string("\n  ") + what + ": ";
        // Caught for each picture, so one that fails leaves its reason in the message and the
        // others are still tried.
        try {
            SaveBmp(*image, path);
            lines += path;
        } catch (const std::exception& e) {
            lines += std::string("not kept: ") + e.what();
        }
    }
    return lines;
}

std::uint64_t Hash(const Image& image)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    // Takes the value's bytes from the lowest up by shifting, so the hash does not depend on the
    // machine's byte order.
    auto mix = [&hash](std::uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (value >> shift) & 0xFF;
            hash *= 0x100000001b3ULL;
        }
    };
    // Without the size, a 2x3 and a 3x2 picture with the same six values would hash alike.
    mix(static_cast<std::uint32_t>(image.width));
    mix(static_cast<std::uint32_t>(image.height));
    for (std::uint32_t pixel : image.pixels)
        mix(pixel);
    return hash;
}
