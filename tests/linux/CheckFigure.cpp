// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// Usage: velmora6_check_figure FRAMES_DIR
// Whether the last frame a headless run saved in FRAMES_DIR (FrameFiles.h),
// all of one window, shows the finished figure: the window's size, the
// figure's count of white pixels, every other pixel black, and every pixel
// as in the end-to-end tests' golden image, alpha ignored (frames are saved
// with whatever alpha the renderer left). Prints what it counted; exit status
// 0 when it is the figure, 1 when not (naming the pictures it kept of the
// difference), 2 when there is no such frame or it cannot be read as a BMP.
#define SDL_MAIN_HANDLED
#include "FigureFacts.h"
#include "FrameFiles.h"
#include "Image.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The last frame of the one window that saved frames in `folder`, or "" after
// saying why there is none.
std::string LastFrame(const std::string& folder)
{
    const std::vector<std::string> windows = frame_files::WindowsIn(folder);
    if (windows.size() != 1) {
        std::fprintf(stderr, "%s holds frames of %zu windows, expected 1\n", folder.c_str(),
                     windows.size());
        return "";
    }
    int count = 0;
    while (std::filesystem::exists(folder + "/" + frame_files::FrameName(windows[0], count + 1)))
        ++count;
    const std::string last = frame_files::FrameName(windows[0], count);
    std::printf("%s of %d frames: ", last.c_str(), count);
    return folder + "/" + last;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FRAMES_DIR\n", argv[0]);
        return 2;
    }
    const std::string path = LastFrame(argv[1]);
    if (path.empty())
        return 2;
    Image frame;
    Image golden;
    try {
        frame = LoadBmp(path);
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
        const std::string name = "check_figure." + std::filesystem::path(path).stem().string();
        std::fprintf(stderr, "not the golden image: %s%s\n", difference.c_str(),
                     KeepPictures(FailedPicturesFolder(), name, frame, golden,
                                  MarkDifferences(frame, golden))
                         .c_str());
    }
    return 1;
}
