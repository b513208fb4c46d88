// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// Usage: velmora6_check_figure FRAMES_DIR
//        velmora6_check_figure --wait PID FRAMES_DIR
// The frames that a headless run saved in FRAMES_DIR (FrameFiles.h), all of
// one window: every animation frame as AnimationFrameFault (FrameChecks.h)
// tells, the last of them every pixel as in the end-to-end tests' golden
// image (alpha ignored: frames are saved with whatever alpha the renderer
// left), and at least kHoldFrames hold frames after it, each the same. Exit
// status 0 when all hold, 1 when not (naming the first frame that fails, and
// the pictures kept of a difference from the golden image), 2 when the frames
// cannot be read.
//
// With --wait it checks nothing but waits, while the program PID runs, until
// the run has saved the last hold frame that the check above needs: 0 then,
// 1 when PID ended first or no new frame came for kFrameStall (kStartupTimeout
// for the first).
#define SDL_MAIN_HANDLED
#include "figure/FigureFacts.h"
#include "figure/FrameChecks.h"
#include "figure/FrameFiles.h"
#include "figure/Image.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace e2e;
using Clock = std::chrono::steady_clock;

// How many frames `window` saved in `folder`, numbered from 1 without a gap,
// when it is known to have saved `known` of them.
int FramesOf(const std::string& folder, const std::string& window, int known = 0)
{
    while (std::filesystem::exists(folder + "/" + frame_files::FrameName(window, known + 1)))
        ++known;
    return known;
}

// The file name head of the one window that saved frames in `folder`, "" when
// none has yet; false after saying why there is no one window.
bool OneWindow(const std::string& folder, std::string& window)
{
    const std::vector<std::string> windows = frame_files::WindowsIn(folder);
    if (windows.size() > 1) {
        std::fprintf(stderr, "%s holds frames of %zu windows, expected 1\n", folder.c_str(),
                     windows.size());
        return false;
    }
    window = windows.empty() ? "" : windows[0];
    return true;
}

// Not kill(pid, 0): a child that has exited but is not reaped yet still
// takes signals. Its state letter follows the parenthesised command name.
bool Running(const std::string& pid)
{
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

int WaitForHoldPhase(const std::string& pid, const std::string& folder)
{
    std::string window;
    int saved = 0;
    Clock::time_point progress = Clock::now();
    for (;;) {
        if (window.empty() && !OneWindow(folder, window))
            return 1;
        const int count = window.empty() ? 0 : FramesOf(folder, window, saved);
        if (count >= kLastHoldFrame)
            return 0;
        if (count > saved) {
            saved = count;
            progress = Clock::now();
        }
        const bool stalled =
            Clock::now() - progress >= (saved == 0 ? kStartupTimeout : kFrameStall);
        if (stalled || !Running(pid)) {
            std::fprintf(stderr, "%s after %d of the %d frames it needs\n",
                         stalled ? "no new frame came" : "the program ended", saved,
                         kLastHoldFrame);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

int CheckFrames(const std::string& folder)
{
    std::string window;
    if (!OneWindow(folder, window))
        return 2;
    const int count = window.empty() ? 0 : FramesOf(folder, window);
    if (count < kLastHoldFrame) {
        std::fprintf(stderr, "%d frames saved, expected %d or more\n", count, kLastHoldFrame);
        return 1;
    }
    auto frame = [&](int n) { return LoadBmp(folder + "/" + frame_files::FrameName(window, n)); };
    Image previous = BlackScreen();
    for (int n = 1; n <= figure::kAnimationFrames; ++n) {
        Image current = frame(n);
        if (const std::string fault = AnimationFrameFault(n, current, previous); !fault.empty()) {
            std::fprintf(stderr, "frame %d: %s\n", n, fault.c_str());
            return 1;
        }
        previous = std::move(current);
    }
    const Image golden = LoadBmp(VELMORA6_GOLDEN_BMP);
    if (const std::string difference = Difference(previous, golden); !difference.empty()) {
        std::fprintf(stderr, "frame %d is not the golden image: %s%s\n", figure::kAnimationFrames,
                     difference.c_str(),
                     KeepPictures(FailedPicturesFolder(), "check_figure", previous, golden,
                                  MarkDifferences(previous, golden))
                         .c_str());
        return 1;
    }
    for (int n = figure::kAnimationFrames + 1; n <= count; ++n) {
        if (const std::string difference = Difference(frame(n), previous); !difference.empty()) {
            std::fprintf(stderr, "hold frame %d differs from the figure: %s\n", n,
                         difference.c_str());
            return 1;
        }
    }
    std::printf("%d frames of %s, each as expected\n", count, window.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 1)
            return CheckFrames(args[0]);
        if (args.size() == 3 && args[0] == "--wait")
            return WaitForHoldPhase(args[1], args[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    std::fprintf(stderr, "usage: %s FRAMES_DIR\n       %s --wait PID FRAMES_DIR\n", argv[0],
                 argv[0]);
    return 2;
}
