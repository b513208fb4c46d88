// SDL failing to start: the program says where and why in one line on
// standard output and exits with 1.
#include "ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>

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

    ASSERT_TRUE(run.Process().Wait(kExitTimeout));
    EXPECT_EQ(Describe(run.Process().Status()), "exited with 1");
    EXPECT_EQ(run.Stderr(), "");
    const std::string out = run.Stdout();
    const std::string& location = GetParam().location;
    EXPECT_EQ(out.compare(0, location.size(), location), 0) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), '\n');
    EXPECT_GT(out.size(), location.size() + 1) << "SDL's reason is missing";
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
