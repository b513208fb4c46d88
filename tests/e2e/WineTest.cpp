// The Windows program under Wine, in a real X window on a private Xvfb: the
// same window, figure, close and failure line as the Linux program.
#include "ProgramRun.h"
#include "ProgramWindow.h"
#include "Wine.h"
#include "XClient.h"
#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>

using namespace e2e;

namespace {

class WineTest : public ::testing::Test {
protected:
    void Start(const Environment& environment)
    {
        run = std::make_unique<ProgramRun>(environment, std::vector<std::string>{}, WineLauncher(),
                                           WindowsProgramPath());
    }

    void StartWindowed()
    {
        Start(WineEnvironment(server.Display()));
        ASSERT_TRUE(WaitForWindow(x, *run, window));
    }

    // The tests share one prefix, one at a time; its server and the services
    // it started must not outlive the X server they drew on.
    void TearDown() override
    {
        run.reset();
        EndWine(WineEnvironment(server.Display()));
    }

    XvfbServer server;
    XClient x{server.Display()};
    std::unique_ptr<ProgramRun> run;
    XClient::WindowId window = 0;
};

TEST_F(WineTest, FixedSizeTitledWindowShowsTheGoldenFigure)
{
    ASSERT_NO_FATAL_FAILURE(StartWindowed());
    std::cout << "[ figures  ] window after " << Seconds(run->Process().Elapsed()) << " s\n";
    EXPECT_EQ(x.WmName(window), kTitle);
    EXPECT_EQ(x.NetWmName(window), kTitle);
    const XClient::Size size = x.WindowSize(window);
    EXPECT_EQ(size.width, kWidth);
    EXPECT_EQ(size.height, kHeight);

    std::string firstStray;
    const Image last = WaitForFigure(x, window, *run, [&](const Image& shot) {
        const std::string stray = OutsideOf(shot, Golden());
        if (firstStray.empty() && !stray.empty())
            firstStray = stray;
    });
    std::cout << "[ figures  ] figure complete after " << Seconds(run->Process().Elapsed())
              << " s\n";
    EXPECT_EQ(firstStray, "") << "a frame drew outside the finished figure";
    EXPECT_EQ(Difference(last, Golden()), "")
        << "after " << Seconds(run->Process().Elapsed()) << " s";
}

struct CloseCase {
    const char* name;
    std::function<void(XClient&, XClient::WindowId, const Environment&)> close;
};

void PrintTo(const CloseCase& c, std::ostream* out)
{
    *out << c.name;
}

class WineCloseTest : public WineTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(WineCloseTest, AfterTheAnimationEndsCleanly)
{
    ASSERT_NO_FATAL_FAILURE(StartWindowed());
    ASSERT_EQ(Difference(WaitForFigure(x, window, *run), Golden()), "");
    GetParam().close(x, window, WineEnvironment(server.Display()));
    EXPECT_TRUE(EndsCleanly(*run));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, WineCloseTest,
    ::testing::Values(
        // What Windows sends a window that is asked to close: WM_CLOSE.
        CloseCase{"Taskkill",
                  [](XClient&, XClient::WindowId, const Environment& environment) {
                      const ExitStatus status = RunWineTool(
                          {WineLauncher().front(), "taskkill", "/IM", "velmora6.exe"}, environment);
                      EXPECT_EQ(Describe(status), "exited with 0") << "taskkill";
                  }},
        // The close button of an X window manager, which Wine turns into SC_CLOSE.
        CloseCase{"WindowManagerDeleteWindow",
                  [](XClient& x, XClient::WindowId window, const Environment&) {
                      x.SendDeleteWindow(window);
                  }}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST_F(WineTest, UnknownVideoDriverReportsOneLineAndExitsWithOne)
{
    Start(WineEnvironment(server.Display()).Set("SDL_VIDEODRIVER", "nonexistent"));
    EXPECT_TRUE(ReportsOneErrorLine(*run, "Error in CSDL::Init : "));
}

} // namespace
