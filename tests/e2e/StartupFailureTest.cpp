// SDL failing to start: the program says where and why in one line on
// standard output and exits with 1.
#include "ProgramRun.h"

#include <gtest/gtest.h>

using namespace e2e;

namespace {

struct FailureCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> set;
    std::vector<std::string> unset;
    std::string location; // how the line must start
};

// Names the case in test listings, instead of a dump of its bytes.
void PrintTo(const FailureCase& c, std::ostream* out)
{
    *out << c.name;
}

class StartupFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StartupFailureTest, ReportsOneLineOnStdoutAndExitsWithOne)
{
    Environment environment = HeadlessEnvironment();
    for (const auto& [name, value] : GetParam().set)
        environment.Set(name, value);
    for (const std::string& name : GetParam().unset)
        environment.Unset(name);
    ProgramRun run(environment);
    EXPECT_TRUE(ReportsOneErrorLine(run, GetParam().location));
}

INSTANTIATE_TEST_SUITE_P(Sdl, StartupFailureTest,
                         ::testing::Values(FailureCase{"UnknownVideoDriver",
                                                       {{"SDL_VIDEODRIVER", "nonexistent"}},
                                                       {},
                                                       "Error in CSDL::Init : "},
                                           // The dummy driver has no accelerated renderer; only the
                                           // software hint lets the headless runs start.
                                           FailureCase{"NoAcceleratedRenderer",
                                                       {},
                                                       {"SDL_RENDER_DRIVER"},
                                                       "Error in CSDL::CreateRenderer : "}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
