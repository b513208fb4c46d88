// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

#include "display/XClient.h"
#include "display/XvfbServer.h"
#include "process/ProgramRun.h"
#include "gtest/NamedCase.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

const std::string kTitle = "Velmora 6";

// Waits until the program of `run` has a viewable window titled kTitle on
// x's server that shows at least the first frame, and names it in `window`. Fails when the program
// ends first or shows none within kStartupTimeout.
::testing::AssertionResult WaitForWindow(XClient& x, ProgramRun& run, XClient::WindowId& window);

// Captures the window until it shows the golden image, handing every capture
// to `look` on the way. A window that goes is looked up again by its title,
// since a renderer may replace the window it started with; `window` names the
// last one captured. Returns the last capture; it differs from the golden
// image only when no window or program was left or the figure stopped
// growing for kFrameStall, however long the whole animation takes.
Image WaitForFigure(XClient& x, XClient::WindowId& window, ProgramRun& run,
                    const std::function<void(const Image&)>& look = {});

// A way to ask the program in `window` to close, from outside: as a window
// manager, by a signal to `process`, or by a tool run in `environment` (the
// program's own).
using CloseCase = Named<std::function<void(XClient& x, XClient::WindowId window,
                                           ChildProcess& process, const Environment& environment)>>;

// A test with an X server of its own, a connection to it, and a run of the
// program whose window shows there.
class ProgramWindowTest : public ::testing::Test {
protected:
    // Starts the program (through `launcher`, when given, as ProgramRun
    // does) and waits until its window shows the first frame.
    void StartWindowed(const Environment& environment,
                       const std::vector<std::string>& launcher = {},
                       const std::string& program = ProgramPath(),
                       const std::vector<std::string>& orphanCleanup = {})
    {
        run = std::make_unique<ProgramRun>(environment, std::vector<std::string>{}, launcher,
                                           program, orphanCleanup);
        ASSERT_TRUE(WaitForWindow(x, *run, window));
    }

    // Declared in this order so that the program goes first, then the
    // connection, then the server.
    XvfbServer server;
    XClient x{server.Display()};
    std::unique_ptr<ProgramRun> run;
    XClient::WindowId window = 0;
};

} // namespace e2e
