/*
 * Loads BMP files into flat arrays of 0xRRGGBB values and checks such arrays pixel by pixel.
 * LoadBmp drops the alpha byte, so the checks can compare whole words with kBlack, kWhite or
 * another picture's pixels. The checks that return text hand a predicate and a description to
 * Violations, which scans by flat index and turns the first hit back into coordinates. Those that
 * take two pictures compare the sizes first, because they read both arrays at the same index.
 */
#include "Image.h"

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

std::string Hex(std::uint32_t rgb)
{
    // Even a value that uses all 32 bits needs only 11 bytes here: "0x", eight digits and the
    // terminator.
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", static_cast<unsigned>(rgb));
    return text;
}

std::string SizeOf(const Image& image)
{
    return std::to_string(image.width) + "x" + std::to_string(image.height);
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
        if (count++ == 0)
            first = i;
    }
    // Leaving here also keeps an empty picture, whose width may be 0, away from the division
    // below.
    if (count == 0)
        return "";
    const size_t width = static_cast<size_t>(image.width);
    // In a picture 3 wide, index 4 becomes (4 % 3, 4 / 3) = (1, 1).
    return std::to_string(count) + " pixel(s); the first at (" + std::to_string(first % width) +
           ", " + std::to_string(first / width) + ") " + describe(first);
}

} // namespace

Image LoadBmp(const std::string& path)
{
    SurfacePtr loaded(SDL_LoadBMP(path.c_str()), SDL_FreeSurface);
    if (!loaded)
        throw std::runtime_error("cannot read " + path + ": " + SDL_GetError());
    // ARGB8888 packs each pixel into one 32-bit word, so the mask below leaves 0xRRGGBB whatever
    // depth the file had.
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
        // Rows start pitch bytes apart, which can be more than width * 4, so the step is made on
        // the byte pointer.
        const auto* row = reinterpret_cast<const std::uint32_t*>(bytes + y * converted->pitch);
        for (int x = 0; x < image.width; ++x)
            image.pixels[static_cast<size_t>(y * image.width + x)] = row[x] & 0xFFFFFF;
    }
    return image;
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
    // A 2x3 and a 3x2 picture hold equally many pixels, so the scan alone could not tell them
    // apart.
    if (actual.width != expected.width || actual.height != expected.height)
        return "size " + SizeOf(actual) + ", expected " + SizeOf(expected);
    return Violations(
        actual, [&](size_t i) { return actual.pixels[i] != expected.pixels[i]; },
        [&](size_t i) {
            return "is " + Hex(actual.pixels[i]) + ", expected " + Hex(expected.pixels[i]);
        });
}

std::string OutsideOf(const Image& part, const Image& whole)
{
    if (part.width != whole.width || part.height != whole.height)
        return "size " + SizeOf(part) + ", the whole is " + SizeOf(whole);
    return Violations(
        part,
        [&](size_t i) { return part.pixels[i] != kBlack && part.pixels[i] != whole.pixels[i]; },
        [&](size_t i) {
            return "is " + Hex(part.pixels[i]) + " where the whole has " + Hex(whole.pixels[i]);
        });
}

std::uint64_t Hash(const Image& image)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    auto mix = [&hash](std::uint32_t value) {
        // Shifting takes the lowest byte first on any host, so the hash does not depend on byte
        // order.
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (value >> shift) & 0xFF;
            hash *= 0x100000001b3ULL;
        }
    };
    mix(static_cast<std::uint32_t>(image.width));
    mix(static_cast<std::uint32_t>(image.height));
    for (std::uint32_t pixel : image.pixels)
        mix(pixel);
    return hash;
}
