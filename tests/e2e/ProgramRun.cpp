#include "ProgramRun.h"

#include <cstdio>
#include <filesystem>
#include <thread>

namespace e2e {

namespace {

// The parent's environment less whatever would choose the display, the
// renderer or the sanitizers' behaviour behind a test's back.
Environment Neutral()
{
    Environment environment = Environment::Inherited();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_RENDER_DRIVER",
                             "SDL_VIDEO_DUMMY_SAVE_FRAMES", "LSAN_OPTIONS"})
        environment.Unset(name);
    return environment;
}

} // namespace

Environment WindowedEnvironment(const std::string& display)
{
    Environment environment = Neutral();
    environment.Set("DISPLAY", display).Set("SDL_VIDEODRIVER", "x11");
    // Mesa's software GL driver, which the window's renderer runs on here,
    // leaks a little and is unloaded inside SDL_Quit, before LeakSanitizer
    // reports: its blocks come with no library name that a suppression could
    // match (libdbus, which SDL loads on X11, leaks too). Leaks in our code
    // are still caught by the headless runs, which take the same path through
    // it without GL.
    environment.Set("ASAN_OPTIONS", "detect_leaks=0");
    return environment;
}

Environment HeadlessEnvironment()
{
    Environment environment = Neutral();
    environment.Set("SDL_VIDEODRIVER", "dummy")
        .Set("SDL_RENDER_DRIVER", "software")
        .Set("SDL_VIDEO_DUMMY_SAVE_FRAMES", "1")
        .Set("ASAN_OPTIONS", "detect_leaks=1");
    return environment;
}

const Image& Golden()
{
    static const Image golden = LoadBmp(VELMORA6_GOLDEN_BMP);
    return golden;
}

ProgramRun::ProgramRun(const Environment& environment, const std::vector<std::string>& args)
{
    ChildProcess::Options options;
    options.program = VELMORA6_PROGRAM;
    options.args = args;
    options.environment = environment;
    options.workDir = dir.Path();
    options.stdoutPath = dir.Path("stdout");
    options.stderrPath = dir.Path("stderr");
    process = std::make_unique<ChildProcess>(options);
}

std::string ProgramRun::FramePath(int n) const
{
    char name[64];
    std::snprintf(name, sizeof name, "SDL_window1-%08d.bmp", n);
    return dir.Path(name);
}

bool ProgramRun::HasFrame(int n) const
{
    return std::filesystem::exists(FramePath(n));
}

bool ProgramRun::WaitForFrame(int n, Clock::duration timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    while (!HasFrame(n)) {
        if (Clock::now() >= deadline || !process->Running())
            return HasFrame(n);
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

int ProgramRun::FrameCount() const
{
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

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

} // namespace e2e
