// Usage: velmora6_count_pixels FRAME.bmp
// Prints "WIDTH HEIGHT WHITE BLACK OTHER" for a saved frame, alpha ignored
// (frames are saved with whatever alpha the renderer left). Exit status 2 when
// the file cannot be read as a BMP.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FRAME.bmp\n", argv[0]);
        return 2;
    }
    SDL_Surface* loaded = SDL_LoadBMP(argv[1]);
    if (loaded == nullptr) {
        std::fprintf(stderr, "%s: %s\n", argv[1], SDL_GetError());
        return 2;
    }
    // Whatever depth the BMP has, read it as 32-bit ARGB.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (argb == nullptr) {
        std::fprintf(stderr, "%s: %s\n", argv[1], SDL_GetError());
        return 2;
    }

    long long white = 0;
    long long black = 0;
    long long other = 0;
    for (int y = 0; y < argb->h; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                   static_cast<std::ptrdiff_t>(y) * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            const std::uint32_t rgb = row[x] & 0x00FFFFFFu;
            if (rgb == 0x00FFFFFFu)
                ++white;
            else if (rgb == 0)
                ++black;
            else
                ++other;
        }
    }
    std::printf("%d %d %lld %lld %lld\n", argb->w, argb->h, white, black, other);
    SDL_FreeSurface(argb);
    return 0;
}
