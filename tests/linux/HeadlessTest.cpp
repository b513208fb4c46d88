// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// The program with no display: SDL's dummy driver saves every presented
// frame, so the whole run can be read back frame by frame.
#include "figure/PictureAssertions.h"
#include "process/HeadlessRun.h"
#include "process/ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <thread>

using namespace e2e;

namespace {

TEST(HeadlessTest, FigureGrowsFrameByFrameThenHoldsStill)
{
    ProgramRun run(HeadlessEnvironment());
    ASSERT_NO_FATAL_FAILURE(RunIntoHoldPhase(run));
    CheckEveryFrame(run);
}

TEST(HeadlessTest, QuitRequestDuringAnimationStillPresentsEveryFrame)
{
    ProgramRun run(HeadlessEnvironment());
    // Frame 1 shows SDL is up, with its handler turning SIGTERM into a quit
    // request; before that the signal would simply kill the process.
    ASSERT_TRUE(run.WaitForFrame(1, kStartupTimeout));
    std::this_thread::sleep_for(1s - std::min<Clock::duration>(run.Process().Elapsed(), 1s));
    run.Process().Signal(SIGTERM);
    ASSERT_FALSE(run.HasFrame(kAnimationFrames))
        << "the animation had ended before the request, which so tests nothing";

    ASSERT_TRUE(EndsCleanly(run, kFramesTimeout));
    EXPECT_GE(run.Process().Elapsed(), kAnimationLowerBound);
    Image figure;
    CheckAnimationFrames(run, figure);
}

// What a run shows: hashes of frames from the start, the middle and the end
// of the animation and of the first hold frames.
std::vector<std::uint64_t> Fingerprint(const ProgramRun& run)
{
    std::vector<std::uint64_t> hashes;
    for (int n : {1, 180, 360})
        hashes.push_back(Hash(run.Frame(n)));
    for (int n = kAnimationFrames + 1; n <= kLastHoldFrame; ++n)
        hashes.push_back(Hash(run.Frame(n)));
    return hashes;
}

// A command line of `count` arguments: empty ones, bytes that are not UTF-8
// and plain words, in turn.
std::vector<std::string> ManyArguments(int count)
{
    std::vector<std::string> args;
    for (int i = 0; i < count; ++i) {
        switch (i % 3) {
        case 0:
            args.emplace_back();
            break;
        case 1:
            args.push_back("\xff\xfe\xc3(" + std::to_string(i));
            break;
        default:
            args.push_back("word" + std::to_string(i));
            break;
        }
    }
    return args;
}

// The arguments as C strings would show them; a long list by its size and
// first few only.
std::string Printable(const std::vector<std::string>& args)
{
    constexpr size_t kShown = 6;
    std::string text;
    for (size_t i = 0; i < args.size() && i < kShown; ++i) {
        text += " \"";
        for (unsigned char c : args[i]) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, c >= 0x20 && c < 0x7F ? "%c" : "\\x%02X", c);
            text += escaped;
        }
        text += "\"";
    }
    if (args.size() > kShown)
        text += " ... (" + std::to_string(args.size()) + " arguments)";
    return text;
}

TEST(HeadlessTest, ArgumentsChangeNothing)
{
    const std::vector<std::vector<std::string>> commandLines{
        {"--help"},
        {""},
        {"\xff\xfe", "-x", "a b"},
        ManyArguments(10000),
    };
    // All runs side by side: each takes seconds of waiting, not of work.
    ProgramRun reference(HeadlessEnvironment());
    std::vector<std::unique_ptr<ProgramRun>> runs;
    for (const auto& args : commandLines)
        runs.push_back(std::make_unique<ProgramRun>(HeadlessEnvironment(), args));

    ASSERT_NO_FATAL_FAILURE(RunIntoHoldPhase(reference));
    const std::vector<std::uint64_t> expected = Fingerprint(reference);
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE("arguments" + Printable(commandLines[i]));
        ASSERT_NO_FATAL_FAILURE(RunIntoHoldPhase(*runs[i]));
        EXPECT_EQ(Fingerprint(*runs[i]), expected);
    }
}

} // namespace
