// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

#include "process/ChildProcess.h"
#include "process/Environment.h"

#include <string>
#include <vector>

namespace e2e {

// The cross-built Windows program, and Wine to run it.
const char* WindowsProgramPath();
// `wine`, to hand ProgramRun as the launcher.
std::vector<std::string> WineLauncher();
// `wineserver -k`, to hand ProgramRun as the orphans' cleanup: Wine's server
// leaves the run's process group, and its services stay while it runs.
std::vector<std::string> WineOrphanCleanup();

// The program's environment under Wine on the X server `display`, in the
// prefix the setup test made. Wine's own chatter (fixme lines, the offer to
// install Mono and Gecko) is off, so that anything on the program's streams
// is the program's.
Environment WineEnvironment(const std::string& display);

// Runs a tool of Wine's (`wine taskkill …`, `wineserver -k`) to its end; its
// output is dropped.
ExitStatus RunWineTool(const std::vector<std::string>& command, const Environment& environment);

// Ends every process of the prefix, the Wine server's included, so that none
// outlives the X server it drew on.
void EndWine(const Environment& environment);

} // namespace e2e
