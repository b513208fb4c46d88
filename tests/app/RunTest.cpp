// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "app/Run.h"

#include "app/SweptEllipse.h"
#include "figure/FigureFacts.h"
#include "figure/LineOracle.h"
#include "sdl/FakeSDL.h"
#include "gtest/Isolated.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Run() works on the process-wide objects, so every run gets a child of its
// own. The child prints the call log, one call a line: on standard output
// after a normal run, on standard error when the run ends the process. After
// a normal run it also hands back the copies of its first and last upload,
// when the script asked for them.
struct RunResult {
    Outcome outcome;
    Lines log;
    fake::Upload firstUpload;
    fake::Upload lastUpload;
};

void Save(std::FILE* file, const fake::Upload& upload)
{
    const int size[2] = {upload.width, upload.height};
    std::fwrite(size, sizeof size, 1, file);
    if (!upload.pixels.empty())
        std::fwrite(upload.pixels.data(), sizeof(Uint32), upload.pixels.size(), file);
}

fake::Upload Load(std::istream& stream)
{
    fake::Upload upload;
    int size[2] = {0, 0};
    if (!stream.read(reinterpret_cast<char*>(size), sizeof size))
        return upload;
    upload.width = size[0];
    upload.height = size[1];
    upload.pixels.resize(static_cast<size_t>(size[0]) * static_cast<size_t>(size[1]));
    if (!upload.pixels.empty()) {
        stream.read(reinterpret_cast<char*>(upload.pixels.data()),
                    static_cast<std::streamsize>(upload.pixels.size() * sizeof(Uint32)));
        upload.pixels.resize(static_cast<size_t>(stream.gcount()) / sizeof(Uint32));
    }
    return upload;
}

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
        Save(HandBackFile(), fake::FirstUpload());
        Save(HandBackFile(), fake::LastUpload());
        ExitIsolated(status);
    });
    result.log = SplitLines(result.outcome.out);
    std::istringstream uploads(result.outcome.handedBack);
    result.firstUpload = Load(uploads);
    result.lastUpload = Load(uploads);
    return result;
}

Lines ProgramSetUp()
{
    Lines calls = fake::InitCalls();
    calls.push_back(fake::CreateBufferCall());
    return calls;
}
const Lines kSetUp = ProgramSetUp();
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

// A frame as the run must upload it: opaque black, and opaque white on the
// closed-form line of each segment.
std::vector<Uint32> ExpectedFrame(const std::vector<figure::Segment>& segments)
{
    std::vector<Uint32> frame(static_cast<size_t>(figure::kWidth * figure::kHeight),
                              figure::kOpaqueBlack);
    for (const figure::Segment& s : segments)
        for (const auto& [x, y] : ClosedFormLine(s.x0, s.y0, s.x1, s.y1))
            frame[static_cast<size_t>(y * figure::kWidth + x)] = figure::kOpaqueWhite;
    return frame;
}

long Whites(const std::vector<Uint32>& frame)
{
    return std::count(frame.begin(), frame.end(), figure::kOpaqueWhite);
}

// Success when the upload is a whole frame equal to `expected` in every word,
// all four bytes of it; else how many pixels differ and the first of them.
::testing::AssertionResult Uploads(const fake::Upload& upload, const std::vector<Uint32>& expected)
{
    if (upload.width != figure::kWidth || upload.height != figure::kHeight ||
        upload.pixels.size() != expected.size())
        return ::testing::AssertionFailure()
               << "an upload of " << upload.width << "x" << upload.height << " ("
               << upload.pixels.size() << " words)";
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        if (upload.pixels[i] != expected[i] && differing++ == 0)
            first = i;
    if (differing == 0)
        return ::testing::AssertionSuccess();
    const auto hex = [](Uint32 word) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(word));
        return std::string(text);
    };
    const size_t width = static_cast<size_t>(figure::kWidth);
    return ::testing::AssertionFailure()
           << differing << " pixel(s) differ; the first at (" << first % width << ", "
           << first / width << ") is " << hex(upload.pixels[first]) << ", expected "
           << hex(expected[first]);
}

TEST(RunSequence, UploadsOpaqueFramesFromTheFirstSegmentsToTheFinishedFigure)
{
    fake::Script script;
    script.copyUploads = true;
    script.events = {fake::QuitEvent()};
    const RunResult result = RunWith(script);
    ASSERT_EQ(result.log, ExpectedRun(1));

    // Frame 1 from its known segments alone; the last, a hold frame, from
    // every segment of the animation, which the animation tests pin down.
    const std::vector<Uint32> first =
        ExpectedFrame({std::begin(figure::kFrameOne), std::end(figure::kFrameOne)});
    ASSERT_EQ(Whites(first), figure::WhitesAfter(1));
    EXPECT_TRUE(Uploads(result.firstUpload, first)) << "frame 1";

    std::vector<figure::Segment> all;
    for (int frame = 1; frame <= figure::kAnimationFrames; ++frame) {
        for (int phase = sweep::kFirstPhase; phase <= sweep::kLastPhase;
             phase += sweep::kPhaseStep) {
            const sweep::Segment s = sweep::FrameSegment(frame, phase);
            all.push_back({s.x0, s.y0, s.x1, s.y1});
        }
    }
    const std::vector<Uint32> finished = ExpectedFrame(all);
    ASSERT_EQ(Whites(finished), figure::kFinishedWhites);
    EXPECT_TRUE(Uploads(result.lastUpload, finished)) << "the hold frame";
}

// One failed call's run. A function of its own, so that a failed ASSERT ends
// this case only: a replayed child (Isolated.h) gets empty outcomes for the
// cases before its own, and must still reach its own.
void ExpectRunEndsAtTheFailedCall(const char* failing, const char* location)
{
    fake::Script script;
    script.failing = failing;
    script.errorText = "no luck";
    script.events = {fake::QuitEvent()};
    const Outcome outcome = RunWith(script).outcome;
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, std::string("Error in ") + location + " : no luck\n");
    // The log ends at the failed call and the error text: nothing after.
    const Lines log = SplitLines(outcome.err);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.back(), "SDL_GetError()");
    EXPECT_EQ(log[log.size() - 2].rfind(failing, 0), 0u) << log[log.size() - 2];
    EXPECT_EQ(outcome.err.find("SDL_Destroy"), std::string::npos);
    EXPECT_EQ(outcome.err.find("SDL_Quit"), std::string::npos);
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
        ExpectRunEndsAtTheFailedCall(c.failing, c.location);
    }
}

} // namespace
