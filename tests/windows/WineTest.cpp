// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// The Windows program under Wine, in a real X window on a private Xvfb: the
// same window, figure, close and failure line as the Linux program.
#include "Wine.h"
#include "display/ProgramWindow.h"
#include "figure/PictureAssertions.h"
#include "process/ProgramRun.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>

using namespace e2e;

namespace {

class WineTest : public ProgramWindowTest {
protected:
    void StartUnderWine()
    {
        StartWindowed(WineEnvironment(server.Display()), WineLauncher(), WindowsProgramPath(),
                      WineOrphanCleanup());
    }

    // The tests share one prefix, one at a time; its server and the services
    // it started must not outlive the X server they drew on.
    void TearDown() override
    {
        run.reset();
        EndWine(WineEnvironment(server.Display()));
    }
};

TEST_F(WineTest, FixedSizeTitledWindowShowsTheGoldenFigure)
{
    ASSERT_NO_FATAL_FAILURE(StartUnderWine());
    std::cout << "[ figures  ] window after " << Seconds(run->Process().Elapsed()) << " s\n";
    EXPECT_EQ(x.WmName(window), kTitle);
    EXPECT_EQ(x.NetWmName(window), kTitle);
    const XClient::Size size = x.WindowSize(window);
    EXPECT_EQ(size.width, kWidth);
    EXPECT_EQ(size.height, kHeight);

    std::string firstStray;
    const Image last = WaitForFigure(x, window, *run, [&](const Image& shot) {
        if (firstStray.empty()) {
            if (const ::testing::AssertionResult within = LiesWithin(shot, Golden()); !within)
                firstStray = within.message();
        }
    });
    std::cout << "[ figures  ] figure complete after " << Seconds(run->Process().Elapsed())
              << " s\n";
    EXPECT_EQ(firstStray, "") << "a frame drew outside the finished figure";
    EXPECT_TRUE(SamePicture(last, Golden()))
        << "after " << Seconds(run->Process().Elapsed()) << " s";
}

class WineCloseTest : public WineTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(WineCloseTest, AfterTheAnimationEndsCleanly)
{
    ASSERT_NO_FATAL_FAILURE(StartUnderWine());
    ASSERT_TRUE(SamePicture(WaitForFigure(x, window, *run), Golden()));
    GetParam().value(x, window, run->Process(), WineEnvironment(server.Display()));
    EXPECT_TRUE(EndsCleanly(*run));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, WineCloseTest,
    ::testing::Values(
        // What Windows sends a window that is asked to close: WM_CLOSE.
        CloseCase{"Taskkill",
                  [](XClient&, XClient::WindowId, ChildProcess&, const Environment& environment) {
                      const ExitStatus status = RunWineTool(
                          {WineLauncher().front(), "taskkill", "/IM", "velmora6.exe"}, environment);
                      EXPECT_EQ(Describe(status), "exited with 0") << "taskkill";
                  }},
        // The close button of an X window manager, which Wine turns into SC_CLOSE.
        CloseCase{"WindowManagerDeleteWindow",
                  [](XClient& x, XClient::WindowId window, ChildProcess&, const Environment&) {
                      x.SendDeleteWindow(window);
                  }}),
    CaseName());

TEST_F(WineTest, UnknownVideoDriverReportsOneLineAndExitsWithOne)
{
    run = std::make_unique<ProgramRun>(
        WineEnvironment(server.Display()).Set("SDL_VIDEODRIVER", "nonexistent"),
        std::vector<std::string>{}, WineLauncher(), WindowsProgramPath(), WineOrphanCleanup());
    EXPECT_TRUE(ReportsOneErrorLine(*run, "Error in CSDL::Init : "));
}

} // namespace
