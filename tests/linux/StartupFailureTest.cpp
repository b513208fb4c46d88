// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// SDL failing to start: the program says where and why in one line on
// standard output and exits with 1.
#include "process/ProgramRun.h"
#include "gtest/NamedCase.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace {

struct Failure {
    std::vector<std::pair<std::string, std::string>> set;
    std::vector<std::string> unset;
    std::string location; // how the line must start
};
using FailureCase = Named<Failure>;

class StartupFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StartupFailureTest, ReportsOneLineOnStdoutAndExitsWithOne)
{
    const Failure& failure = GetParam().value;
    Environment environment = HeadlessEnvironment();
    for (const auto& [name, value] : failure.set)
        environment.Set(name, value);
    for (const std::string& name : failure.unset)
        environment.Unset(name);
    ProgramRun run(environment);
    EXPECT_TRUE(ReportsOneErrorLine(run, failure.location));
}

INSTANTIATE_TEST_SUITE_P(
    Sdl, StartupFailureTest,
    ::testing::Values(
        FailureCase{"UnknownVideoDriver",
                    {{{"SDL_VIDEODRIVER", "nonexistent"}}, {}, "Error in CSDL::Init : "}},
        // The dummy driver has no accelerated renderer; only the software
        // hint lets the headless runs start.
        FailureCase{"NoAcceleratedRenderer",
                    {{}, {"SDL_RENDER_DRIVER"}, "Error in CSDL::CreateRenderer : "}}),
    CaseName());

} // namespace
