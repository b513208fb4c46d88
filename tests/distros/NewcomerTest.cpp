// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// The README's `bash scripts/run.sh`, run in a clean Debian root
// (VELMORA6_DISTRO_ROOT) by a newcomer, the ordinary user
// VELMORA6_NEWCOMER_USER with sudo, in the source at VELMORA6_NEWCOMER_SOURCE,
// all made by tests/distros/newcomer_run.sh, which runs this test: it
// installs what it needs, builds the program and opens its window, here on
// this machine's Xvfb, where the finished figure must show; closed as a user
// closes it, the program ends with 0.
#include "display/ProgramWindow.h"
#include "figure/PictureAssertions.h"
#include "process/ProgramRun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

using namespace e2e;

namespace {

// apt and the build print as they go. This long without a new byte from
// run.sh while no window shows, it hangs; a slow mirror or machine only
// makes it slower.
const Clock::duration kQuietHang = Scaled(120s);

// The last lines of a file of the run's, enough to show why it failed.
std::string Tail(const ProgramRun& run, const std::string& name)
{
    std::istringstream lines(run.Read(name));
    std::deque<std::string> last;
    for (std::string line; std::getline(lines, line);) {
        last.push_back(line);
        if (last.size() > 25)
            last.pop_front();
    }
    std::string text = "--- the end of run.sh's " + name + ":\n";
    for (const std::string& line : last)
        text += line + "\n";
    return text;
}

std::uintmax_t OutputSize(const ProgramRun& run)
{
    std::uintmax_t size = 0;
    for (const char* name : {"stdout", "stderr"}) {
        std::error_code error;
        const std::uintmax_t part =
            std::filesystem::file_size(std::filesystem::path(run.WorkDir()) / name, error);
        size += error ? 0 : part;
    }
    return size;
}

class NewcomerTest : public ProgramWindowTest {
protected:
    // Waits, while run.sh installs and builds, for the window to show the
    // first frame; fails when run.sh ends first or goes quiet for kQuietHang.
    ::testing::AssertionResult WaitForWindowAfterBuild()
    {
        std::uintmax_t size = 0;
        Clock::time_point lastOutput = Clock::now();
        while (true) {
            window = x.FindWindow(kTitle);
            if (window != 0) {
                const std::optional<Image> shot = x.Capture(window);
                if (shot && CountColor(*shot, kWhite) > 0)
                    return ::testing::AssertionSuccess();
            }
            if (!run->Process().Running()) {
                run->Process().Wait(kExitTimeout);
                return ::testing::AssertionFailure()
                       << "bash scripts/run.sh " << Describe(run->Process().Status())
                       << " without a window, after " << Seconds(run->Process().Elapsed()) << " s\n"
                       << Tail(*run, "stdout") << Tail(*run, "stderr");
            }
            if (const std::uintmax_t now = OutputSize(*run); now != size) {
                size = now;
                lastOutput = Clock::now();
            } else if (Clock::now() - lastOutput >= kQuietHang) {
                return ::testing::AssertionFailure()
                       << "no window titled " << kTitle << ", and nothing new from run.sh for "
                       << Seconds(kQuietHang) << " s\n"
                       << Tail(*run, "stdout") << Tail(*run, "stderr");
            }
            std::this_thread::sleep_for(100ms);
        }
    }
};

TEST_F(NewcomerTest, RunShInstallsBuildsAndShowsTheFigureThenWindowManagerCloseExitsWithZero)
{
    const char* source = std::getenv("VELMORA6_NEWCOMER_SOURCE");
    ASSERT_NE(source, nullptr) << "VELMORA6_NEWCOMER_SOURCE names no source folder in the root";
    const char* user = std::getenv("VELMORA6_NEWCOMER_USER");
    ASSERT_NE(user, nullptr) << "VELMORA6_NEWCOMER_USER names no user in the root";
    // As the user, from the source folder, in a new login's environment with
    // the display, nothing of this test's own (VELMORA6_NO_INSTALL, CI, the
    // cache).
    run = std::make_unique<ProgramRun>(
        NeutralEnvironment().Set("DISPLAY", server.Display()), std::vector<std::string>{},
        std::vector<std::string>{"/bin/bash", VELMORA6_ROOT_LAUNCHER, "runuser", "-l", user,
                                 "--whitelist-environment=DISPLAY", "-c",
                                 R"(cd "$0" && exec bash scripts/run.sh)"},
        source);
    ASSERT_TRUE(WaitForWindowAfterBuild());
    std::cout << "[ window   ] after " << Seconds(run->Process().Elapsed()) << " s\n";
    ASSERT_TRUE(SamePicture(WaitForFigure(x, window, *run), Golden()))
        << "after " << Seconds(run->Process().Elapsed()) << " s";
    x.SendDeleteWindow(window);
    ASSERT_TRUE(run->Process().Wait(kExitTimeout))
        << "still running " << Seconds(kExitTimeout) << " s after the window manager closed it";
    EXPECT_EQ(Describe(run->Process().Status()), "exited with 0")
        << Tail(*run, "stdout") << Tail(*run, "stderr");
}

} // namespace
