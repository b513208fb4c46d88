// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

#include "figure/FigureFacts.h"
#include "figure/FrameChecks.h"
#include "figure/Image.h"
#include "process/ChildProcess.h"
#include "process/Environment.h"
#include "process/TempDir.h"
#include "process/Timeout.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;
using Clock = ChildProcess::Clock;

using figure::kAnimationFrames;
using figure::kAnimationLowerBound;
using figure::kHeight;
using figure::kWidth;

// Generous, like kStartupTimeout (FrameChecks.h); only a fault gets near them.
inline const Clock::duration kAnimationTimeout = Scaled(60s);
inline const Clock::duration kExitTimeout = Scaled(30s);

// The built program's path.
const char* ProgramPath();

// The parent's environment less whatever would choose the display, the
// renderer or the sanitizers' behaviour behind a test's back, and with
// Mesa's shader cache, which would be left in the user's home, off.
Environment NeutralEnvironment();

// The program on the X server `display`, with the renderer a desktop gives it.
Environment WindowedEnvironment(const std::string& display);

enum class Frames {
    Saved,  // every presented frame as a 900 KB BMP in the working directory
    Unsaved // for runs of minutes, which would otherwise fill the disk
};
// No display at all: SDL's dummy driver and software renderer.
Environment HeadlessEnvironment(Frames frames = Frames::Saved);

// The golden image: the finished figure, as captured from the real window.
const Image& Golden();

// One run of the program, as a user would start it, in a fresh working
// directory that keeps its output and any frames it saves.
class ProgramRun {
public:
    // `launcher`, when given, is a command that runs the program: the program's
    // path and `args` are appended to it (a launcher's own files, named
    // relative to the working directory, end up beside the program's). The
    // run leads a process group, which goes with it; `orphanCleanup` ends
    // what a launcher starts outside it, should the test die first
    // (ChildProcess::Options).
    explicit ProgramRun(const Environment& environment, const std::vector<std::string>& args = {},
                        const std::vector<std::string>& launcher = {},
                        const std::string& program = ProgramPath(),
                        const std::vector<std::string>& orphanCleanup = {});

    ChildProcess& Process() { return *process; }
    std::string Stdout() const { return dir.Read("stdout"); }
    std::string Stderr() const { return dir.Read("stderr"); }
    // A file in the working directory; empty when it does not exist.
    std::string Read(const std::string& name) const { return dir.Read(name); }
    // The working directory, with the files a run leaves there.
    const std::string& WorkDir() const { return dir.Path(); }

    // The BMP the dummy driver saved for the n-th present (from 1), named
    // as FrameFiles.h tells. A run has one window: frames of several throw
    // std::runtime_error, naming them.
    std::string FramePath(int n) const;
    bool HasFrame(int n) const;
    // Waits until frame n is saved, or the program ends. Each frame gets
    // `stall` after the one before (the first one at least kStartupTimeout
    // from now): a hung run shows that soon, however long a whole run takes.
    bool WaitForFrame(int n, Clock::duration stall = kFrameStall);
    Image Frame(int n) const { return LoadBmp(FramePath(n)); }
    // How many frames were saved, numbered 1..count without a gap.
    int FrameCount() const;
    // The windows that saved frames, as frame_files::WindowOf names them.
    std::vector<std::string> FrameWindows() const;

private:
    TempDir dir;
    std::unique_ptr<ChildProcess> process;
};

// Waits for the end; success when the program exited with 0 and printed
// nothing on either stream.
::testing::AssertionResult EndsCleanly(ProgramRun& run, Clock::duration timeout = kExitTimeout);

// Waits for the end; success when the program exited with 1 and printed one
// line on standard output and nothing else: `location` ("Error in CSDL::Init : ")
// followed by SDL's reason.
::testing::AssertionResult ReportsOneErrorLine(ProgramRun& run, const std::string& location);

double Seconds(Clock::duration duration);

} // namespace e2e
