// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// The whole program under Valgrind's Memcheck, headless: every read, write
// and free of the animation, the hold phase and the release checked, and
// every block still allocated at the end traced back to who allocated it.
#include "process/MemcheckReport.h"
#include "process/ProgramRun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

using namespace e2e;

namespace {

// Memcheck's leak search at the end takes seconds of its own.
const auto kValgrindExitTimeout = Scaled(120s);

// Our code is the program's executable itself (everything else is in shared
// libraries), or any frame whose debug information points into src/.
bool Ours(const MemcheckFrame& frame)
{
    std::error_code ignored;
    if (!frame.obj.empty() && std::filesystem::equivalent(frame.obj, ProgramPath(), ignored))
        return true;
    return frame.dir.rfind(VELMORA6_SOURCE_DIR "/src", 0) == 0;
}

bool PassesThroughOurCode(const MemcheckError& error)
{
    for (const auto& stack : error.stacks) {
        for (const MemcheckFrame& frame : stack) {
            if (Ours(frame))
                return true;
        }
    }
    return false;
}

// A block still reachable at the end was allocated by our code when the
// first frame past the allocator itself is ours: a buffer we never freed.
bool AllocatedByOurCode(const MemcheckError& error)
{
    if (error.stacks.empty())
        return false;
    for (const MemcheckFrame& frame : error.stacks.front()) {
        if (frame.obj.find("/vgpreload_") != std::string::npos)
            continue; // malloc, operator new and the like
        return Ours(frame);
    }
    return false;
}

std::string Explain(const MemcheckError& error)
{
    std::string text = error.kind + ": " + error.what + "\n";
    for (const MemcheckFrame& frame :
         error.stacks.empty() ? std::vector<MemcheckFrame>{} : error.stacks.front())
        text += "    " + (frame.fn.empty() ? "???" : frame.fn) + " (" + frame.obj + ")\n";
    return text;
}

TEST(ValgrindTest, RunHasNoMemoryErrorAndLeavesNothingOfOurs)
{
    ASSERT_TRUE(std::filesystem::exists(VELMORA6_VALGRIND))
        << VELMORA6_VALGRIND << " is missing (Debian: valgrind)";
    // Memcheck's own text goes to a file, so that the program's streams stay
    // its own; reachable blocks are listed too (--show-leak-kinds=all) but
    // only leaks count as errors for the exit status.
    ProgramRun run(HeadlessEnvironment(), {},
                   {VELMORA6_VALGRIND, "--tool=memcheck", "--error-exitcode=1", "--leak-check=full",
                    "--show-leak-kinds=all", "--num-callers=50", "--xml=yes",
                    "--xml-file=memcheck.xml", "--log-file=memcheck.log"});

    // The quit request comes once the hold phase has presented a few frames:
    // by then every part of the program's loop has run under Memcheck.
    const bool held = run.WaitForFrame(kLastHoldFrame);
    ASSERT_TRUE(held && run.Process().Running())
        << (held ? "ended before the quit request: " + Describe(run.Process().Status())
                 : "frame " + std::to_string(kLastHoldFrame) + " never came")
        << "; " << run.FrameCount() << " frames in " << Seconds(run.Process().Elapsed())
        << " s\nstdout: " << run.Stdout() << "\nstderr: " << run.Stderr()
        << "\nValgrind: " << run.Read("memcheck.log");
    run.Process().Signal(SIGTERM);
    const Clock::duration requestedAt = run.Process().Elapsed();
    ASSERT_TRUE(EndsCleanly(run, kValgrindExitTimeout)) << run.Read("memcheck.log");

    const std::vector<MemcheckError> records = ParseMemcheckXml(run.Read("memcheck.xml"));
    std::map<std::string, int> kinds;
    for (const MemcheckError& record : records) {
        ++kinds[record.kind];
        SCOPED_TRACE(Explain(record));
        if (!IsLeak(record))
            ADD_FAILURE() << "memory error";
        else if (record.kind != "Leak_StillReachable")
            EXPECT_FALSE(PassesThroughOurCode(record)) << "a leak through our code";
        else
            EXPECT_FALSE(AllocatedByOurCode(record)) << "a block of ours never freed";
    }
    std::cout << "[ figures  ] quit requested " << Seconds(requestedAt)
              << " s after the start, ended " << Seconds(run.Process().Elapsed() - requestedAt)
              << " s later; records:";
    for (const auto& [kind, count] : kinds)
        std::cout << " " << kind << " x" << count;
    std::cout << "\n";
}

} // namespace
