// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// The program in a real window on a private X server, looked at and closed
// from outside the way a user and a window manager would.
#include "display/ProgramWindow.h"
#include "display/XClient.h"
#include "display/XvfbServer.h"
#include "figure/PictureAssertions.h"
#include "process/ProgramRun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>

using namespace e2e;

namespace {

class WindowTest : public ProgramWindowTest {
protected:
    void Start() { StartWindowed(WindowedEnvironment(server.Display())); }

    Image WaitForFigure(const std::function<void(const Image&)>& look = {})
    {
        return e2e::WaitForFigure(x, window, *run, look);
    }
};

TEST_F(WindowTest, FixedSizeTitledWindowDrawsOnlyTheFigureUntilItIsComplete)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(x.WmName(window), kTitle);
    EXPECT_EQ(x.NetWmName(window), kTitle);
    const XClient::Size size = x.WindowSize(window);
    EXPECT_EQ(size.width, kWidth);
    EXPECT_EQ(size.height, kHeight);
    // Not resizable: a window manager may offer no size but 640x480.
    const XClient::SizeHints hints = x.NormalHints(window);
    EXPECT_TRUE(hints.hasMin && hints.hasMax);
    EXPECT_EQ(hints.min.width, kWidth);
    EXPECT_EQ(hints.min.height, kHeight);
    EXPECT_EQ(hints.max.width, kWidth);
    EXPECT_EQ(hints.max.height, kHeight);

    int partial = 0;
    std::string firstStray;
    const Image last = WaitForFigure([&](const Image& shot) {
        const long lit = CountColor(shot, kWhite);
        partial += lit > 0 && lit < figure::kFinishedWhites ? 1 : 0;
        // Until the figure is complete, every pixel is black or one the
        // finished figure has lit.
        if (firstStray.empty()) {
            if (const ::testing::AssertionResult within = LiesWithin(shot, Golden()); !within)
                firstStray = std::string(within.message()) + "\nin a capture at " +
                             std::to_string(Seconds(run->Process().Elapsed())) + " s";
        }
    });
    EXPECT_EQ(firstStray, "");
    EXPECT_GT(partial, 0) << "no capture caught the figure half drawn";
    EXPECT_TRUE(SamePicture(last, Golden()))
        << "after " << Seconds(run->Process().Elapsed()) << " s";
}

class CloseAfterAnimationTest : public WindowTest,
                                public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseAfterAnimationTest, EndsCleanly)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(SamePicture(WaitForFigure(), Golden()));
    GetParam().value(x, window, run->Process(), WindowedEnvironment(server.Display()));
    EXPECT_TRUE(EndsCleanly(*run));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, CloseAfterAnimationTest,
    ::testing::Values(CloseCase{"WindowManagerDeleteWindow",
                                [](XClient& x, XClient::WindowId window, ChildProcess&,
                                   const Environment&) { x.SendDeleteWindow(window); }},
                      CloseCase{"Sigterm", [](XClient&, XClient::WindowId, ChildProcess& process,
                                              const Environment&) { process.Signal(SIGTERM); }}),
    CaseName());

TEST_F(WindowTest, CloseRequestDuringAnimationWaitsForItsEnd)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    std::this_thread::sleep_for(1s);
    x.SendDeleteWindow(window);
    const std::optional<Image> shot = x.Capture(window);
    ASSERT_TRUE(shot.has_value()) << "the window went at once";
    ASSERT_LT(CountColor(*shot, kWhite), figure::kFinishedWhites)
        << "the figure was complete before the request, which so tests nothing";

    ASSERT_TRUE(EndsCleanly(*run, kAnimationTimeout));
    EXPECT_GE(run->Process().Elapsed(), kAnimationLowerBound);
}

TEST_F(WindowTest, HoldPhaseTakesOneEventPerPassAndKeepsTheFigure)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(SamePicture(WaitForFigure(), Golden()));

    // A hundred distinct positions: each one is a motion event that the
    // program must take, one per 20 ms pass, before it reaches the close.
    constexpr int kMotions = 100;
    for (int i = 0; i < kMotions; ++i)
        x.MovePointer(window, 20 + 6 * i, 20 + 4 * i);
    x.Sync();
    const std::optional<Image> shot = x.Capture(window);
    x.SendDeleteWindow(window);
    const Clock::duration closedAt = run->Process().Elapsed();

    ASSERT_TRUE(EndsCleanly(*run));
    EXPECT_GE(run->Process().Elapsed() - closedAt, kMotions * figure::kFrameDelay)
        << "it took " << Seconds(run->Process().Elapsed() - closedAt) << " s to close";
    ASSERT_TRUE(shot.has_value());
    EXPECT_TRUE(SamePicture(*shot, Golden())) << "the figure changed under the pointer";
}

// The X server going away under the program, as when a remote session drops:
// the program must not hang on a display that will never answer.
TEST(XServerLossTest, ProgramEndsByItselfWithAFailureStatus)
{
    XvfbServer server;
    std::unique_ptr<ProgramRun> run;
    {
        XClient x(server.Display());
        run = std::make_unique<ProgramRun>(WindowedEnvironment(server.Display()));
        XClient::WindowId window = 0;
        ASSERT_TRUE(WaitForWindow(x, *run, window));
        std::this_thread::sleep_for(1500ms);
        const std::optional<Image> shot = x.Capture(window);
        ASSERT_TRUE(shot.has_value()) << "the window went by itself";
        ASSERT_LT(CountColor(*shot, kWhite), figure::kFinishedWhites)
            << "the animation was over before the server went, which so tests nothing";
        // This connection closes first: Xlib ends any client whose server
        // dies under it, and this one is the test itself.
    }
    server.Kill();
    const Clock::duration killedAt = run->Process().Elapsed();

    const Clock::duration bound = Scaled(15s);
    ASSERT_TRUE(run->Process().Wait(bound))
        << "still running " << Seconds(bound)
        << " s after its X server was killed; stdout: " << run->Stdout()
        << "\nstderr: " << run->Stderr();
    const std::string status = Describe(run->Process().Status());
    const std::string err = run->Stderr();
    std::cout << "[ figures  ] X server killed " << Seconds(killedAt)
              << " s after the start; the program " << status << " "
              << Seconds(run->Process().Elapsed() - killedAt) << " s later\nstdout: \""
              << run->Stdout() << "\"\nstderr: \"" << err << "\"\n";
    // Xlib's handler for a lost connection says so on stderr and exits with 1.
    EXPECT_EQ(status, "exited with 1");
    // Dying is expected; a memory fault or a leak on the way out is not.
    EXPECT_EQ(err.find("Sanitizer"), std::string::npos) << err;
}

} // namespace
