#include "app/Run.h"

#include "FakeSDL.h"
#include "Isolated.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Run() works on the process-wide objects, so every run gets a child of its
// own. The child prints the call log, one call a line: on standard output
// after a normal run, on standard error when the run ends the process.
struct RunResult {
    Outcome outcome;
    Lines log;
};

Lines SplitLines(const std::string& text)
{
    Lines lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

RunResult RunWith(fake::Script script)
{
    RunResult result;
    result.outcome = RunIsolated([&] {
        fake::Reset(std::move(script));
        std::atexit([] { std::fprintf(stderr, "%s", fake::Join(fake::Log()).c_str()); });
        const int status = Run();
        std::printf("%s", fake::Join(fake::Log()).c_str());
        std::fflush(stdout);
        std::_Exit(status);
    });
    result.log = SplitLines(result.outcome.out);
    return result;
}

const Lines kSetUp = {
    "SDL_Init(0x21)",
    "SDL_CreateWindow(\"Velmora 6\", 0x1FFF0000, 0x1FFF0000, 640, 480, 0x4)",
    "SDL_CreateRenderer(window, -1, 0x2)",
    "SDL_CreateTexture(renderer, 0x16362004, 0, 640, 480)",
};
const Lines kPresent = {
    "SDL_UpdateTexture(texture, null, ptr, 2560)",
    "SDL_RenderCopy(renderer, texture, null, null)",
    "SDL_RenderPresent(renderer)",
};
const Lines kClose = {
    "SDL_DestroyTexture(texture)",
    "SDL_DestroyRenderer(renderer)",
    "SDL_DestroyWindow(window)",
    "SDL_Quit()",
};

Lines ExpectedRun(int holdPasses)
{
    Lines expected = kSetUp;
    for (int frame = 0; frame < 360; ++frame) {
        expected.insert(expected.end(), kPresent.begin(), kPresent.end());
        expected.push_back("SDL_Delay(20)");
    }
    for (int pass = 0; pass < holdPasses; ++pass) {
        expected.insert(expected.end(), kPresent.begin(), kPresent.end());
        expected.push_back("SDL_Delay(20)");
        expected.push_back("SDL_PollEvent()");
    }
    expected.insert(expected.end(), kClose.begin(), kClose.end());
    return expected;
}

TEST(RunSequence, QueuedEventsDrainOnePerHoldPassBeforeTheQuit)
{
    // Events queued during the animation wait for the hold phase: each event
    // ahead of the quit costs one pass, and nothing after it is read.
    const struct {
        const char* name;
        std::deque<SDL_Event> events;
        int passes;
    } cases[] = {
        {"quit alone", {fake::QuitEvent()}, 1},
        {"motion, key, motion, then quit",
         {fake::MotionEvent(1, 2), fake::KeyEvent(), fake::MotionEvent(3, 4), fake::QuitEvent(),
          fake::MotionEvent(5, 6)},
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake::Script script;
        script.events = c.events;
        const RunResult result = RunWith(script);
        EXPECT_TRUE(result.outcome.exited);
        EXPECT_EQ(result.outcome.status, 0);
        EXPECT_EQ(result.outcome.err, "");
        EXPECT_EQ(result.log, ExpectedRun(c.passes));
    }
}

TEST(RunSequence, HundredMotionEventsDelayTheQuitByAHundredPasses)
{
    fake::Script script;
    for (int i = 0; i < 100; ++i)
        script.events.push_back(fake::MotionEvent(i, i));
    script.events.push_back(fake::QuitEvent());
    const RunResult result = RunWith(script);
    EXPECT_EQ(result.outcome.status, 0);
    EXPECT_EQ(result.log, ExpectedRun(101));
}

TEST(RunSequence, FailedCallEndsTheRunWithoutReleasingAnything)
{
    const struct {
        const char* failing;
        const char* location;
    } cases[] = {
        {"SDL_Init", "CSDL::Init"},
        {"SDL_CreateWindow", "CSDL::CreateWindow"},
        {"SDL_CreateRenderer", "CSDL::CreateRenderer"},
        {"SDL_CreateTexture", "CSDL::CreateTexture"},
        {"SDL_UpdateTexture", "CSDL::UpdateTexture"},
        {"SDL_RenderCopy", "CSDL::RenderCopy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        fake::Script script;
        script.failing = c.failing;
        script.errorText = "no luck";
        script.events = {fake::QuitEvent()};
        const Outcome outcome = RunWith(script).outcome;
        EXPECT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, std::string("Error in ") + c.location + " : no luck\n");
        // The log ends at the failed call and the error text: nothing after.
        const Lines log = SplitLines(outcome.err);
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log.back(), "SDL_GetError()");
        EXPECT_EQ(log[log.size() - 2].rfind(c.failing, 0), 0u) << log[log.size() - 2];
        EXPECT_EQ(outcome.err.find("SDL_Destroy"), std::string::npos);
        EXPECT_EQ(outcome.err.find("SDL_Quit"), std::string::npos);
    }
}

} // namespace
