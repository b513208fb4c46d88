// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "platform/CSDL.h"

#include "sdl/FakeSDL.h"
#include "gtest/Isolated.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs the sdl wrapper on a fake SDL that logs its calls, fails on request and returns scripted
// values. The checked calls, which print a line and exit when SDL fails, are listed in one table
// that several tests walk, with FailWith scripting the failure. The plain forwards are tested
// apart, for passing values through and never exiting. The fake's script and log are shared state,
// so each test resets them before its calls, and calls that may exit go through RunIsolated.
struct CheckedCase {
    // Goes into Script::failing to select the call that fails, so it has to be spelled as the fake
    // knows it.
    const char* sdlFunction;
    // The name expected between "Error in " and " : " in the printed line.
    const char* location;
    bool status; // a status call (0 is success) rather than a creation call
    std::function<void()> call;
};

// These only supply non-null addresses. The log writes such pointers as ptr, so the contents play
// no part in the comparisons.
SDL_Rect rect{1, 2, 3, 4};
int pixel;

// Built on first use and kept for the whole run, so the returned reference stays valid for every
// caller.
const std::vector<CheckedCase>& CheckedCases()
{
    static const std::vector<CheckedCase> cases = {
        {"SDL_Init", "CSDL::Init", true, [] { sdl.Init(SDL_INIT_VIDEO); }},
        {"SDL_CreateWindow", "CSDL::CreateWindow", false,
         [] { sdl.CreateWindow("t", 0, 0, 1, 1, 0); }},
        {"SDL_CreateRenderer", "CSDL::CreateRenderer", false,
         [] { sdl.CreateRenderer(fake::Window(), -1, 0); }},
        {"SDL_CreateTexture", "CSDL::CreateTexture", false,
         [] { sdl.CreateTexture(fake::Renderer(), 0, 0, 1, 1); }},
        {"SDL_SetRenderDrawColor", "CSDL::SetRenderDrawColor", true,
         [] { sdl.SetRenderDrawColor(fake::Renderer(), 1, 2, 3, 4); }},
        {"SDL_RenderClear", "CSDL::RenderClear", true, [] { sdl.RenderClear(fake::Renderer()); }},
        {"SDL_UpdateTexture", "CSDL::UpdateTexture", true,
         [] { sdl.UpdateTexture(fake::Texture(), &rect, &pixel, 4); }},
        {"SDL_RenderCopy", "CSDL::RenderCopy", true,
         [] { sdl.RenderCopy(fake::Renderer(), fake::Texture(), &rect, nullptr); }},
    };
    return cases;
}

// Installs a script that makes only this case's SDL function fail, then runs the call isolated.
// The reset has to come first, since the call meets whatever script is in place when it starts.
Outcome FailWith(const CheckedCase& c, int status, const std::string& text)
{
    fake::Script script;
    script.failing = c.sdlFunction;
    script.failStatus = status;
    script.errorText = text;
    fake::Reset(script);
    return RunIsolated(c.call);
}

TEST(CSDLChecked, FailurePrintsOneLineAndExitsWithStatusOne)
{
    for (const CheckedCase& c : CheckedCases()) {
        // A creation call ignores the status; a status call fails on any
        // value but 0, positive ones included.
        for (int status : {-1, 1}) {
            SCOPED_TRACE(std::string(c.location) + " status " + std::to_string(status));
            const Outcome outcome = FailWith(c, status, "the device is on fire");
            EXPECT_TRUE(outcome.exited);
            EXPECT_EQ(outcome.status, 1);
            EXPECT_EQ(outcome.out,
                      std::string("Error in ") + c.location + " : the device is on fire\n");
            EXPECT_EQ(outcome.err, "");
        }
    }
}

TEST(CSDLChecked, EmptyErrorTextKeepsTheBlankAndLineBreak)
{
    for (const CheckedCase& c : CheckedCases()) {
        SCOPED_TRACE(c.location);
        const Outcome outcome = FailWith(c, -1, "");
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.out, std::string("Error in ") + c.location + " : \n");
    }
}

TEST(CSDLChecked, ErrorTextIsReadBeforeAnythingIsPrinted)
{
    // ftell counts what stdout holds in its buffer as well as what it wrote.
    const Outcome outcome = RunIsolated([] {
        fake::Script script;
        // The hook fires while the wrapper asks for the error text and records how much stdout
        // holds at that moment. Had the line been started already, the count would not be 0:
        // "Error in " alone is 9 bytes. The result goes out through HandBackFile because writing
        // it to stdout would disturb the very thing measured.
        script.onCall = [](const std::string& call) {
            if (call == "SDL_GetError()")
                std::fprintf(HandBackFile(), "stdout held %ld bytes", std::ftell(stdout));
        };
        fake::Reset(script);
        sdl.Error("Somewhere");
    });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "Error in Somewhere : \n");
    EXPECT_EQ(outcome.handedBack, "stdout held 0 bytes");
}

TEST(CSDLChecked, LineSurvivesAnExitHandlerThatEndsTheProcess)
{
    // Handlers run before exit() flushes stdout; this one stands in for a
    // leak checker that reports and ends the process from there.
    const Outcome outcome = RunIsolated([] {
        // _Exit does not flush stdio, so a line still sitting in stdout's buffer would be lost
        // here. The wrapper must therefore flush before it calls exit. The handler itself supplies
        // status 1, which leaves the output check to prove the point.
        std::atexit([] { std::_Exit(1); });
        fake::Script script;
        script.failing = "SDL_Init";
        script.errorText = "gone";
        fake::Reset(script);
        sdl.Init(SDL_INIT_VIDEO);
    });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "Error in CSDL::Init : gone\n");
}

TEST(CSDLChecked, SuccessReturnsQuietlyWithTheHandle)
{
    for (const CheckedCase& c : CheckedCases()) {
        SCOPED_TRACE(c.location);
        // Drops the failing script an earlier test may have left behind.
        fake::Reset();
        const Outcome outcome = RunIsolated(c.call);
        // kReturned tells a call that came back from one that exited, even with status 0.
        EXPECT_EQ(outcome.status, kReturned);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "");
    }
    // The table's calls discard their results, so the handles are compared here by calling the
    // wrapper directly.
    fake::Reset();
    EXPECT_EQ(sdl.CreateWindow("t", 0, 0, 1, 1, 0), fake::Window());
    EXPECT_EQ(sdl.CreateRenderer(fake::Window(), -1, 0), fake::Renderer());
    EXPECT_EQ(sdl.CreateTexture(fake::Renderer(), 0, 0, 1, 1), fake::Texture());
}

TEST(CSDLChecked, ArgumentsReachSdlUnchangedAndInOrder)
{
    fake::Reset();
    // Neighbouring numbers differ, so swapped arguments would change the log. The position -6 is
    // logged as unsigned hex: 2^32 - 6 is 0xFFFFFFFA.
    sdl.Init(0x21);
    sdl.CreateWindow("Title", 5, -6, 7, 8, 0x4);
    sdl.CreateRenderer(fake::Window(), 3, 0x2);
    sdl.CreateTexture(fake::Renderer(), 0x16362004, 1, 9, 10);
    sdl.SetRenderDrawColor(fake::Renderer(), 0, 127, 128, 255);
    sdl.RenderClear(fake::Renderer());
    // Null and a real pointer sit side by side here and in the next call, so exchanging the two
    // would show as well.
    sdl.UpdateTexture(fake::Texture(), nullptr, &pixel, 2560);
    sdl.RenderCopy(fake::Renderer(), fake::Texture(), nullptr, &rect);
    const std::vector<std::string> expected = {
        "SDL_Init(0x21)",
        "SDL_CreateWindow(\"Title\", 0x5, 0xFFFFFFFA, 7, 8, 0x4)",
        "SDL_CreateRenderer(window, 3, 0x2)",
        "SDL_CreateTexture(renderer, 0x16362004, 1, 9, 10)",
        "SDL_SetRenderDrawColor(renderer, 0, 127, 128, 255)",
        "SDL_RenderClear(renderer)",
        "SDL_UpdateTexture(texture, null, ptr, 2560)",
        "SDL_RenderCopy(renderer, texture, null, ptr)",
    };
    // The whole log is compared, so an extra, missing or reordered SDL call fails too.
    EXPECT_EQ(fake::Log(), expected);
}

// ---- Plain forwards ----

TEST(CSDLForwards, NeverPrintOrExitEvenWithNullHandles)
{
    const Outcome outcome = RunIsolated([] {
        fake::Reset();
        // An error text is already waiting, so a forward that judged success by SDL_GetError would
        // print or exit here.
        fake::Current().errorText = "stale error";
        sdl.DestroyTexture(nullptr);
        sdl.DestroyRenderer(nullptr);
        sdl.DestroyWindow(nullptr);
        sdl.RenderPresent(nullptr);
        sdl.Delay(0);
        SDL_Event event;
        sdl.PollEvent(&event);
        sdl.GetPerformanceCounter();
        sdl.GetPerformanceFrequency();
        sdl.Quit();
        // The log is printed inside the isolated call and read back from its captured output.
        // Anything a forward printed itself would land in the same text and break the match.
        std::printf("%s", fake::Join(fake::Log()).c_str());
    });
    EXPECT_EQ(outcome.status, kReturned);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out, "SDL_DestroyTexture(null)\n"
                           "SDL_DestroyRenderer(null)\n"
                           "SDL_DestroyWindow(null)\n"
                           "SDL_RenderPresent(null)\n"
                           "SDL_Delay(0)\n"
                           "SDL_PollEvent()\n"
                           "SDL_GetPerformanceCounter()\n"
                           "SDL_GetPerformanceFrequency()\n"
                           "SDL_Quit()\n");
}

TEST(CSDLForwards, ReturnSdlValuesUnchanged)
{
    // The values are chosen to show narrowing: 70000 does not fit in 16 bits, both 64-bit numbers
    // have the top bit set, and 0x8000000000000001 would lose its final 1 in a double.
    fake::Script script;
    script.events = {fake::MotionEvent(-3, 70000)};
    script.counters = {0xFEDCBA9876543210ull};
    script.frequencies = {0x8000000000000001ull};
    fake::Reset(script);

    SDL_Event event{};
    EXPECT_EQ(sdl.PollEvent(&event), 1);
    EXPECT_EQ(event.type, SDL_MOUSEMOTION);
    EXPECT_EQ(event.motion.x, -3);
    EXPECT_EQ(event.motion.y, 70000);
    // The script held one event and the first poll consumed it.
    EXPECT_EQ(sdl.PollEvent(&event), 0);
    EXPECT_EQ(sdl.GetPerformanceCounter(), 0xFEDCBA9876543210ull);
    EXPECT_EQ(sdl.GetPerformanceFrequency(), 0x8000000000000001ull);
}

} // namespace
