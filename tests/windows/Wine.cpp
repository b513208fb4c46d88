// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "Wine.h"

#include "process/ProgramRun.h"

namespace e2e {

// Turns build-time VELMORA6_ macros into the program path, commands and environment for runs under
// Wine, and runs Wine's tools as child processes with a time limit.
const char* WindowsProgramPath()
{
    return VELMORA6_WINDOWS_EXE;
}

std::vector<std::string> WineLauncher()
{
    return {VELMORA6_WINE};
}

std::vector<std::string> WineOrphanCleanup()
{
    return {VELMORA6_WINESERVER, "-k"};
}

Environment WineEnvironment(const std::string& display)
{
    Environment environment = NeutralEnvironment();
    // NAME=VALUE pairs, the same that wine_prefix.sh made the prefix with.
    for (const std::string entry : {VELMORA6_WINE_ENVIRONMENT}) {
        // Splits at the first '=' only, so A=b=c sets A to b=c.
        const size_t equals = entry.find('=');
        environment.Set(entry.substr(0, equals), entry.substr(equals + 1));
    }
    environment.Set("DISPLAY", display);
    return environment;
}

ExitStatus RunWineTool(const std::vector<std::string>& command, const Environment& environment)
{
    ChildProcess::Options options;
    // The first element is the program, the rest its arguments, so command must not be empty.
    options.program = command.front();
    options.args.assign(command.begin() + 1, command.end());
    options.environment = environment;
    ChildProcess process(options);
    // A tool still running after kExitTimeout yields a default ExitStatus.
    if (!process.Wait(kExitTimeout))
        return {};
    return process.Status();
}

void EndWine(const Environment& environment)
{
    RunWineTool(WineOrphanCleanup(), environment);
}

} // namespace e2e
