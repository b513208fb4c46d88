// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// A run's saved frames as the tests read them, on a shell script that saves
// empty files where the dummy driver would save BMPs.
#include "process/ProgramRun.h"
#include "figure/FrameFiles.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace e2e;

namespace {

ProgramRun Script(const std::string& script)
{
    return ProgramRun(Environment::Inherited(), {"-c", script}, {}, "/bin/sh");
}

TEST(FrameFilesTest, NamesOfTheDummyDriversFiles)
{
    const struct {
        const char* name;
        const char* window;
    } cases[] = {
        {"SDL_window1-00000001.bmp", "SDL_window1-"},
        {"SDL_window12-00000360.bmp", "SDL_window12-"},
        {"SDL_window-00000001.bmp", ""},
        {"SDL_windowA-00000001.bmp", ""},
        {"SDL_window1-0000001.bmp", ""},
        {"SDL_window1-000000001.bmp", ""},
        {"SDL_window1-00000001.png", ""},
        {"XSDL_window1-00000001.bmp", ""},
        {"stdout", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(frame_files::WindowOf(c.name), c.window) << c.name;
    EXPECT_EQ(frame_files::FrameName("SDL_window3-", 42), "SDL_window3-00000042.bmp");
}

TEST(ProgramRunFramesTest, FramesOfTwoWindowsAreAnError)
{
    ProgramRun run = Script("touch SDL_window1-00000001.bmp SDL_window2-00000001.bmp");
    ASSERT_TRUE(run.Process().Wait(kExitTimeout));
    EXPECT_EQ(run.FrameWindows(), (std::vector<std::string>{"SDL_window1-", "SDL_window2-"}));
    EXPECT_THROW(run.FramePath(1), std::runtime_error);
}

// A frame every 0.3 s for 3 s passes a 2 s stall; frames that stop fail it
// after the stall, long before the first frame's own allowance.
TEST(ProgramRunFramesTest, WaitGivesUpWhenFramesStopNotWhenTheyAreSlow)
{
    ProgramRun slow = Script("for i in 1 2 3 4 5 6 7 8 9 10; do sleep 0.3; "
                             "touch $(printf SDL_window7-%08d.bmp $i); done");
    EXPECT_TRUE(slow.WaitForFrame(10, 2s));
    EXPECT_GE(slow.Process().Elapsed(), 2s);
    EXPECT_EQ(slow.FrameCount(), 10);

    ProgramRun stopped = Script("touch SDL_window7-00000001.bmp SDL_window7-00000002.bmp; "
                                "exec sleep 600");
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(stopped.WaitForFrame(10, 500ms));
    EXPECT_GE(Clock::now() - start, 500ms);
    EXPECT_LT(Clock::now() - start, kStartupTimeout);
    EXPECT_EQ(stopped.FrameCount(), 2);
}

} // namespace
