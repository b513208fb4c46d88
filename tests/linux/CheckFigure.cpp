// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// Usage: velmora6_check_figure FRAME.bmp
// Whether a saved frame shows the finished figure: the window's size, the
// figure's count of white pixels, every other pixel black, and every pixel
// as in the end-to-end tests' golden image, alpha ignored (frames are saved
// with whatever alpha the renderer left). Prints what it counted; exit status
// 0 when it is the figure, 1 when not (naming the pictures it kept of the
// difference), 2 when a file cannot be read as a BMP.
#define SDL_MAIN_HANDLED
#include "FigureFacts.h"
#include "Image.h"

#include <cstdio>
#include <exception>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FRAME.bmp\n", argv[0]);
        return 2;
    }
    Image frame;
    Image golden;
    try {
        frame = LoadBmp(argv[1]);
        golden = LoadBmp(VELMORA6_GOLDEN_BMP);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }

    const long white = CountColor(frame, kWhite);
    const long black = CountColor(frame, kBlack);
    const long other = static_cast<long>(frame.pixels.size()) - white - black;
    std::printf("%dx%d: %ld white, %ld black, %ld other\n", frame.width, frame.height, white, black,
                other);
    std::fflush(stdout); // before any complaint on stderr, in the order a reader expects
    const bool counts = frame.width == figure::kWidth && frame.height == figure::kHeight &&
                        white == figure::kFinishedWhites && other == 0;
    const std::string difference = Difference(frame, golden);
    if (counts && difference.empty())
        return 0;
    if (!counts)
        std::fprintf(stderr, "expected %dx%d: %d white, the rest black\n", figure::kWidth,
                     figure::kHeight, figure::kFinishedWhites);
    if (!difference.empty()) {
        const std::string name = "check_figure." + std::filesystem::path(argv[1]).stem().string();
        std::fprintf(stderr, "not the golden image: %s%s\n", difference.c_str(),
                     KeepPictures(FailedPicturesFolder(), name, frame, golden,
                                  MarkDifferences(frame, golden))
                         .c_str());
    }
    return 1;
}
