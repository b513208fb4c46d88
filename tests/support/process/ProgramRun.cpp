// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "process/ProgramRun.h"

#include "figure/FrameFiles.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace e2e {

// Runs the built program as a child process in a temporary directory and judges it by what it
// leaves there: output, saved frames and exit status. A test picks an environment, each built on
// NeutralEnvironment, and hands it to ProgramRun, whose constructor creates the child. HasFrame,
// WaitForFrame and FrameCount rest on FramePath, which lists the directory afresh each time and so
// follows a program that is still saving. The two checks at the end wait for the exit before they
// read any output.
const char* ProgramPath()
{
    return VELMORA6_PROGRAM;
}

Environment NeutralEnvironment()
{
    Environment environment = Environment::Inherited();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_RENDER_DRIVER",
                             "SDL_VIDEO_DUMMY_SAVE_FRAMES", "LSAN_OPTIONS", "LD_PRELOAD"})
        environment.Unset(name);
    // Mesa would keep the shaders it compiles in the user's home.
    environment.Set("MESA_SHADER_CACHE_DISABLE", "true");
    return environment;
}

Environment WindowedEnvironment(const std::string& display)
{
    Environment environment = NeutralEnvironment();
    // NeutralEnvironment has dropped the parent's values of both. SDL_RENDER_DRIVER stays unset,
    // which leaves the choice of renderer to SDL.
    environment.Set("DISPLAY", display).Set("SDL_VIDEODRIVER", "x11");
#ifdef VELMORA6_MESA_DRIVER
    // Leaks are checked here as everywhere. The GL driver is preloaded so
    // that SDL_Quit cannot unload it before the check (see
    // tests/linux/CMakeLists.txt).
    // ASan refuses to start unless its runtime is the first library loaded,
    // lest another library's malloc win over its own; the driver defines no
    // allocator, so that check is off. The suppressions name libdbus only.
    environment.Set("ASAN_OPTIONS", "detect_leaks=1:verify_asan_link_order=0")
        .Set("LSAN_OPTIONS",
             std::string("suppressions=") + VELMORA6_LSAN_SUPPRESSIONS + ":print_suppressions=0")
        .Set("LD_PRELOAD", VELMORA6_MESA_DRIVER);
#endif
    return environment;
}

Environment HeadlessEnvironment(Frames frames)
{
    Environment environment = NeutralEnvironment();
    environment.Set("SDL_VIDEODRIVER", "dummy").Set("SDL_RENDER_DRIVER", "software");
    if (frames == Frames::Saved)
        environment.Set("SDL_VIDEO_DUMMY_SAVE_FRAMES", "1");
    // No suppressions: without X there is neither Mesa nor a leaking libdbus.
    environment.Set("ASAN_OPTIONS", "detect_leaks=1");
    return environment;
}

const Image& Golden()
{
    // Loaded at the first call and shared by the later ones; if the load throws, the next call
    // tries again.
    static const Image golden = LoadBmp(VELMORA6_GOLDEN_BMP);
    return golden;
}

ProgramRun::ProgramRun(const Environment& environment, const std::vector<std::string>& args,
                       const std::vector<std::string>& launcher, const std::string& program,
                       const std::vector<std::string>& orphanCleanup)
{
    ChildProcess::Options options;
    if (launcher.empty()) {
        options.program = program;
    } else {
        // A launcher {"a", "-b"} with args {"c"} becomes the command "a -b program c".
        options.program = launcher.front();
        options.args.assign(launcher.begin() + 1, launcher.end());
        options.args.push_back(program);
    }
    // Inserted at the end, not assigned: with a launcher, the list already holds its arguments and
    // the program's path.
    options.args.insert(options.args.end(), args.begin(), args.end());
    options.environment = environment;
    options.workDir = dir.Path();
    options.stdoutPath = dir.Path("stdout");
    options.stderrPath = dir.Path("stderr");
    options.ownGroup = true;
    options.orphanCleanup = orphanCleanup;
    // The directory is declared before process, so it exists before the child and is removed only
    // after the ChildProcess is destroyed.
    process = std::make_unique<ChildProcess>(options);
}

std::vector<std::string> ProgramRun::FrameWindows() const
{
    return frame_files::WindowsIn(dir.Path());
}

// Takes the window's part of the name from the files already saved, so the path for the same n
// changes once the first frame is there. With the window "SDL_window7-", frame 2 is
// SDL_window7-00000002.bmp.
std::string ProgramRun::FramePath(int n) const
{
    const std::vector<std::string> windows = FrameWindows();
    if (windows.size() > 1) {
        std::string names;
        for (const std::string& window : windows)
            names += " " + window;
        throw std::runtime_error("frames of " + std::to_string(windows.size()) +
                                 " windows:" + names);
    }
    // Before the first frame, a name that no frame file has.
    return dir.Path(frame_files::FrameName(windows.empty() ? "" : windows.front(), n));
}

bool ProgramRun::HasFrame(int n) const
{
    return std::filesystem::exists(FramePath(n));
}

bool ProgramRun::WaitForFrame(int n, Clock::duration stall)
{
    int saved = 0;
    // The clock restarts whenever a further frame is found, so the limit applies to one gap and
    // not to the sum: ten frames 0.3 s apart pass a stall of 2 s.
    Clock::time_point progress = Clock::now();
    while (!HasFrame(n)) {
        if (HasFrame(saved + 1)) {
            // Takes in every frame saved since the last look; saved is then the end of an unbroken
            // run from 1. The outer loop looks for frame n again before any sleep.
            while (HasFrame(saved + 1))
                ++saved;
            progress = Clock::now();
            continue;
        }
        // With a stall of 500 ms, the first frame still gets kStartupTimeout if that is longer;
        // from frame 1 on, the limit is 500 ms.
        const Clock::duration allowed = saved == 0 ? std::max(stall, kStartupTimeout) : stall;
        // The last look matters: the program may have saved frame n and ended since the loop's own
        // test.
        if (Clock::now() - progress >= allowed || !process->Running())
            return HasFrame(n);
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

int ProgramRun::FrameCount() const
{
    // Stops at the first number missing: frames 1, 2 and 4 count as 2.
    int count = 0;
    while (HasFrame(count + 1))
        ++count;
    return count;
}

::testing::AssertionResult EndsCleanly(ProgramRun& run, Clock::duration timeout)
{
    if (!run.Process().Wait(timeout))
        return ::testing::AssertionFailure()
               << "still running " << Seconds(run.Process().Elapsed()) << " s after the start";
    const std::string status = Describe(run.Process().Status());
    const std::string out = run.Stdout();
    const std::string err = run.Stderr();
    if (status == "exited with 0" && out.empty() && err.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << status << "\nstdout: \"" << out << "\"\nstderr: \"" << err << "\"";
}

::testing::AssertionResult ReportsOneErrorLine(ProgramRun& run, const std::string& location)
{
    if (!run.Process().Wait(kExitTimeout))
        return ::testing::AssertionFailure()
               << "still running after " << Seconds(kExitTimeout) << " s";
    const std::string status = Describe(run.Process().Status());
    const std::string out = run.Stdout();
    const std::string err = run.Stderr();
    // The first newline must also be the last character: "a\n" passes, "a\nb\n" and "a" do not.
    // The test for empty comes first because both sides of the comparison would be npos for an
    // empty string.
    const bool oneLine = !out.empty() && out.find('\n') == out.size() - 1;
    // Searching backwards from 0 can match only at the start. The location and the newline alone
    // make location.size() + 1 characters, so a longer line has some reason in it.
    if (status == "exited with 1" && err.empty() && oneLine && out.rfind(location, 0) == 0 &&
        out.size() > location.size() + 1)
        return ::testing::AssertionSuccess() << out;
    return ::testing::AssertionFailure()
           << status << "; expected one line starting \"" << location
           << "\" and SDL's reason\nstdout: \"" << out << "\"\nstderr: \"" << err << "\"";
}

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

} // namespace e2e
