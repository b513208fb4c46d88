// Usage: velmora6_check_figure FRAME.bmp
// Whether a saved frame shows the finished figure: the window's size, the
// figure's count of white pixels and every other pixel black, alpha ignored
// (frames are saved with whatever alpha the renderer left). Prints what it
// counted; exit status 0 when it is the figure, 1 when not, 2 when the file
// cannot be read as a BMP.
#define SDL_MAIN_HANDLED
#include "FigureFacts.h"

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
    std::printf("%dx%d: %lld white, %lld black, %lld other\n", argb->w, argb->h, white, black,
                other);
    const bool isFigure = argb->w == figure::kWidth && argb->h == figure::kHeight &&
                          white == figure::kFinishedWhites && other == 0;
    SDL_FreeSurface(argb);
    if (!isFigure)
        std::fprintf(stderr, "expected %dx%d: %d white, the rest black\n", figure::kWidth,
                     figure::kHeight, figure::kFinishedWhites);
    return isFigure ? 0 : 1;
}
