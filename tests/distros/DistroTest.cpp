// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// The program as a user gets it from the Debian package, installed with apt
// into a clean Debian root of this machine's architecture or, under qemu,
// another (VELMORA6_DISTRO_ROOT, made by tests/distros/distro_run.sh, which
// runs these tests), and run there on that root's own SDL: in a window on a
// private Xvfb, headless, natively on Wayland under a headless Weston (this
// machine's, outside the root), and with a video driver that does not exist. Every run goes through
// enter_root.sh, which becomes the program inside the root, so the run's
// process is the program's and signals reach it.
#include "display/ProgramWindow.h"
#include "figure/PictureAssertions.h"
#include "process/HeadlessRun.h"
#include "process/ProcessInfo.h"
#include "process/ProgramRun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

using namespace e2e;

namespace {

// Where the package puts the program, inside the root.
const std::string kInstalledProgram = "/usr/bin/velmora6";

// The figure is finished 6 s after the start, but the rows run side by side,
// one of them under emulation, and each screenshot through Weston is a
// process of its own: on a loaded machine the finished figure has shown
// after more than a minute. The wait for it in Weston's screenshots
// ends when it shows; this bound is only for a program that hangs. (In X11
// the wait ends once the figure stops growing.)
const Clock::duration kFigureHangTimeout = Scaled(600s);

std::vector<std::string> RootLauncher()
{
    return {"/bin/bash", VELMORA6_ROOT_LAUNCHER};
}

// Shows what a run wrote on standard error, which a library may fill where
// the program itself says nothing.
void Record(const std::string& what, const std::string& err)
{
    std::cout << "[ stderr   ] " << what << ": " << (err.empty() ? "(nothing)" : "\n" + err)
              << "\n";
}

// Standard error less what the root's own libraries say there as the
// program starts under Weston: libdecor, given no plugin (below), says so in
// two lines, and Mesa, finding no GPU, which of its drivers failed, in lines
// of its own tag. What is left is the program's or a library's failure, and
// a clean end has none.
std::string WithoutLibraryNotes(const std::string& err)
{
    static const std::set<std::string> kLibdecor = {
        "Couldn't open plugin directory: No such file or directory",
        "No plugins found, falling back on no decorations"};
    std::istringstream lines(err);
    std::string line;
    std::string rest;
    while (std::getline(lines, line)) {
        // "MESA:", "MESA-EGL:", "MESA-LOADER:".
        if (!kLibdecor.count(line) && line.rfind("MESA", 0) != 0)
            rest += line + "\n";
    }
    return rest;
}

class DistroWindowTest : public ProgramWindowTest {};

TEST_F(DistroWindowTest, GoldenFigureThenWindowManagerCloseEndsCleanly)
{
    ASSERT_NO_FATAL_FAILURE(
        StartWindowed(WindowedEnvironment(server.Display()), RootLauncher(), kInstalledProgram));
    EXPECT_EQ(x.WmName(window), kTitle);
    ASSERT_TRUE(SamePicture(WaitForFigure(x, window, *run), Golden()))
        << "after " << Seconds(run->Process().Elapsed()) << " s";
    x.SendDeleteWindow(window);
    EXPECT_TRUE(EndsCleanly(*run));
}

TEST_F(DistroWindowTest, UnknownVideoDriverReportsOneLineAndExitsWithOne)
{
    run = std::make_unique<ProgramRun>(
        WindowedEnvironment(server.Display()).Set("SDL_VIDEODRIVER", "nonexistent"),
        std::vector<std::string>{}, RootLauncher(), kInstalledProgram);
    EXPECT_TRUE(ReportsOneErrorLine(*run, "Error in CSDL::Init : "));
}

TEST(DistroHeadlessTest, EveryFrameIsTheKnownOne)
{
    ProgramRun run(HeadlessEnvironment(), {}, RootLauncher(), kInstalledProgram);
    ASSERT_NO_FATAL_FAILURE(RunIntoHoldPhase(run));
    std::cout << "[ frames   ] " << run.FrameCount() << " saved, the first as "
              << std::filesystem::path(run.FramePath(1)).filename().string() << "\n";
    CheckEveryFrame(run);
}

// A headless Weston with its pixman renderer, run on this machine rather
// than in the root, so that the root holds only what the package brought;
// the two share the compositor's socket. What pixman composes is exact, so
// the program's window shows pixel for pixel in the compositor's
// screenshots. The options are Weston 10's (Debian 12's); a newer Weston
// takes --backend=headless and --renderer=pixman.
class DistroWaylandTest : public ::testing::Test {
protected:
    // What the program sees: the compositor's socket.
    Environment WaylandEnvironment() const
    {
        return NeutralEnvironment()
            .Set("XDG_RUNTIME_DIR", runtime.Path())
            .Set("WAYLAND_DISPLAY", kSocket);
    }
    void SetUp() override
    {
        compositor = std::make_unique<ProgramRun>(
            WaylandEnvironment(),
            std::vector<std::string>{"--backend=headless-backend.so", "--use-pixman",
                                     "--socket=" + kSocket, "--width=1024", "--height=768",
                                     "--debug", "--idle-time=0"},
            std::vector<std::string>{}, "/usr/bin/weston");
        while (!std::filesystem::exists(runtime.Path(kSocket))) {
            ASSERT_TRUE(compositor->Process().Running())
                << "weston ended: " << compositor->Stderr();
            ASSERT_LT(compositor->Process().Elapsed(), kStartupTimeout)
                << "weston made no socket; its messages:\n"
                << compositor->Stderr();
            std::this_thread::sleep_for(10ms);
        }
    }

    void TearDown() override
    {
        if (HasFailure())
            Record("weston", compositor->Stderr());
        compositor->Process().Signal(SIGTERM);
        compositor->Process().Wait(kExitTimeout);
    }

    // A picture of the whole output, or why there is none: the compositor,
    // started with --debug, lets weston-screenshooter take one.
    ::testing::AssertionResult Screenshot(Image& screen)
    {
        ProgramRun shooter(WaylandEnvironment(), {}, {}, "/usr/bin/weston-screenshooter");
        if (!shooter.Process().Wait(kExitTimeout))
            return ::testing::AssertionFailure() << "weston-screenshooter did not end";
        const std::string status = Describe(shooter.Process().Status());
        if (status != "exited with 0")
            return ::testing::AssertionFailure()
                   << "weston-screenshooter " << status << ": " << shooter.Stderr();
        // It names its file after the time: the one PNG in its folder.
        for (const auto& entry : std::filesystem::directory_iterator(shooter.WorkDir())) {
            if (entry.path().extension() == ".png") {
                screen = LoadPng(entry.path().string());
                return ::testing::AssertionSuccess();
            }
        }
        return ::testing::AssertionFailure() << "weston-screenshooter saved no PNG";
    }

    static inline const std::string kSocket = "velmora6-test";
    TempDir runtime; // the socket's folder, bound into the root at the same path
    std::unique_ptr<ProgramRun> compositor;
};

TEST_F(DistroWaylandTest, GoldenFigureInTheCompositorsPictureThenSigtermEndsCleanly)
{
    // With no libdecor plugin, so no decorations: Weston draws none, and
    // libdecor's GTK plugin, which would, loads its icons on Debian
    // unstable through glycin, whose sandbox cannot start in a chroot. Its
    // fallback hung now and then under load before any window showed (the
    // main thread in poll with no timeout). SDL 3 has no hint to leave
    // libdecor out. The window's content, the program's own, is the same.
    ProgramRun run(WaylandEnvironment()
                       .Set("SDL_VIDEODRIVER", "wayland")
                       .Set("LIBDECOR_PLUGIN_DIR", "/nonexistent"),
                   {}, RootLauncher(), kInstalledProgram);
    Image screen;
    std::optional<Place> place;
    while (!place) {
        if (!run.Process().Running()) {
            run.Process().Wait(kExitTimeout);
            FAIL() << "the program " << Describe(run.Process().Status())
                   << " before the figure showed; stdout: \"" << run.Stdout() << "\"\nstderr: \""
                   << run.Stderr() << "\"";
        }
        if (run.Process().Elapsed() >= kFigureHangTimeout) {
            // Where a hung program waits, read before the run's end kills it.
            const std::string threads = WhereThreadsWait(run.Process().Pid());
            ADD_FAILURE() << "no screenshot showed the finished figure in "
                          << Seconds(kFigureHangTimeout) << " s; the last one:"
                          << KeepPictures(FailedPicturesFolder(), "DistroWaylandTest", screen,
                                          Golden(), MarkDifferences(screen, Golden()))
                          << "\nthe program's threads:\n"
                          << threads;
            Record("the program under Wayland", run.Stderr());
            return;
        }
        ASSERT_TRUE(Screenshot(screen));
        place = FindPicture(screen, Golden());
        if (!place)
            std::this_thread::sleep_for(200ms);
    }
    const Image window = Crop(screen, *place, kWidth, kHeight);
    std::cout << "[ figures  ] the golden figure at (" << place->x << ", " << place->y << ") of a "
              << screen.width << "x" << screen.height << " screenshot after "
              << Seconds(run.Process().Elapsed()) << " s: " << CountColor(window, kWhite)
              << " white, " << CountColor(window, kBlack) << " black pixels\n";

    run.Process().Signal(SIGTERM);
    ASSERT_TRUE(run.Process().Wait(kExitTimeout)) << "still running after SIGTERM";
    EXPECT_EQ(Describe(run.Process().Status()), "exited with 0");
    EXPECT_EQ(run.Stdout(), "");
    EXPECT_EQ(WithoutLibraryNotes(run.Stderr()), "") << "all of standard error:\n" << run.Stderr();
    Record("the program under Wayland", run.Stderr());
}

} // namespace
