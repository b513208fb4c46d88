// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// Measures the animation in a real window on a private Xvfb, as a user sees
// it: from the first frame on screen to the finished figure. Prints
//   <platform> <seconds to the first frame> <seconds from it to the figure>
// Usage: velmora6_pace_meter [--wine | --delays]
//   --wine: the Windows program under Wine;
//   --delays: no program, only the reference: as many SDL_Delay(20) calls as
//   the animation waits between its first frame and its last, timed here
//   ("delays 0 <seconds>").
//
// The times come from capturing the window as fast as the server answers, so
// each is late by up to one capture (a few tens of milliseconds).
#include "Wine.h"
#include "display/ProgramWindow.h"
#include "display/XClient.h"
#include "display/XvfbServer.h"
#include "process/ProgramRun.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <exception>

using namespace e2e;

namespace {

int MeasureDelays()
{
    if (SDL_Init(SDL_INIT_TIMER) != 0)
        return 1;
    const Uint64 start = SDL_GetPerformanceCounter();
    for (int frame = 1; frame < kAnimationFrames; ++frame)
        SDL_Delay(figure::kFrameDelayMs);
    const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                           static_cast<double>(SDL_GetPerformanceFrequency());
    SDL_Quit();
    std::printf("delays 0 %.3f\n", seconds);
    return 0;
}

int Measure(bool wine)
{
    if (wine && *WindowsProgramPath() == '\0') {
        std::fprintf(stderr, "no Windows program: configure with -DVELMORA6_WINDOWS_EXE=...\n");
        return 2;
    }
    XvfbServer server;
    XClient x(server.Display());
    const Environment environment =
        wine ? WineEnvironment(server.Display()) : WindowedEnvironment(server.Display());
    ProgramRun run(environment, {}, wine ? WineLauncher() : std::vector<std::string>{},
                   wine ? WindowsProgramPath() : ProgramPath());

    XClient::WindowId window = 0;
    const ::testing::AssertionResult shown = WaitForWindow(x, run, window);
    if (!shown) {
        std::fprintf(stderr, "%s\n", shown.message());
        return 1;
    }
    const Clock::duration first = run.Process().Elapsed();
    const Image last = WaitForFigure(x, window, run);
    const Clock::duration done = run.Process().Elapsed();
    const std::string difference = Difference(last, Golden());
    x.SendDeleteWindow(window);
    const bool ended = run.Process().Wait(kExitTimeout);
    if (wine)
        EndWine(environment);
    if (!difference.empty() || !ended) {
        std::fprintf(stderr, "the figure never completed (%s) or the program did not end\n",
                     difference.c_str());
        return 1;
    }
    std::printf("%s %.3f %.3f\n", wine ? "wine" : "linux", Seconds(first), Seconds(done - first));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const bool wine = argc > 1 && std::strcmp(argv[1], "--wine") == 0;
    if (argc > 1 && std::strcmp(argv[1], "--delays") == 0)
        return MeasureDelays();
    try {
        return Measure(wine);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
