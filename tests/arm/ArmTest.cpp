// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// The ARM programs of the release's Debian packages, unpacked, each under
// qemu's user emulation with the libraries of a Debian root of its
// architecture: every headless frame, the golden figure in a real X window
// with a window manager's close, and the failure line. Emulation is several
// times slower than the machine itself; CTest hands these tests a timeout
// scale that says so (tests/arm/CMakeLists.txt).
#include "display/ProgramWindow.h"
#include "figure/PictureAssertions.h"
#include "process/ChildProcess.h"
#include "process/HeadlessRun.h"
#include "process/ProgramRun.h"
#include "process/TempDir.h"
#include "process/Timeout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace e2e;

namespace {

struct ArmProgram {
    const char* qemu; // qemu's user emulator for the architecture
    // The model of the processor the package is built for (empty: qemu's
    // default), so that an instruction beyond it faults.
    const char* cpu;
    const char* root; // a Debian root of the architecture: the program's libraries
    const char* program;
    // In a window, SDL's software renderer drawing straight into the X
    // window, with no OpenGL at all, instead of the renderer a desktop gives
    // it (tests/arm/CMakeLists.txt says why).
    bool softwareWindow;

    // qemu, told to look for the program's interpreter and libraries in the root.
    std::vector<std::string> Launcher() const
    {
        std::vector<std::string> launcher{qemu, "-L", root};
        if (*cpu != '\0') {
            launcher.insert(launcher.end(), {"-cpu", cpu});
        }
        return launcher;
    }
};
using ArmCase = Named<ArmProgram>;

const ArmCase kArmPrograms[] = {VELMORA6_ARM_PROGRAMS};

class ArmTest : public ::testing::TestWithParam<ArmCase> {
protected:
    const ArmProgram& Arm() const { return GetParam().value; }
};

TEST_P(ArmTest, HeadlessFigureGrowsFrameByFrameThenHoldsStill)
{
    ProgramRun run(HeadlessEnvironment(), {}, Arm().Launcher(), Arm().program);
    ASSERT_NO_FATAL_FAILURE(RunIntoHoldPhase(run));
    std::cout << "[ figures  ] " << run.FrameCount() << " frames in "
              << Seconds(run.Process().Elapsed()) << " s\n";
    CheckEveryFrame(run);
}

TEST_P(ArmTest, UnknownVideoDriverReportsOneLineAndExitsWithOne)
{
    ProgramRun run(NeutralEnvironment().Set("SDL_VIDEODRIVER", "nonexistent"), {}, Arm().Launcher(),
                   Arm().program);
    EXPECT_TRUE(ReportsOneErrorLine(run, "Error in CSDL::Init : "));
}

// A program under emulation in a real X window: the golden figure, then a
// window manager's close that ends it with 0.
class ArmWindow : public ProgramWindowTest {
protected:
    void ShowsGoldenFigureThenClosesCleanly(const Environment& environment,
                                            const std::vector<std::string>& launcher,
                                            const std::string& program)
    {
        ASSERT_NO_FATAL_FAILURE(StartWindowed(environment, launcher, program));
        EXPECT_EQ(x.WmName(window), kTitle);
        const XClient::Size size = x.WindowSize(window);
        EXPECT_EQ(size.width, kWidth);
        EXPECT_EQ(size.height, kHeight);

        const Image last = WaitForFigure(x, window, *run);
        std::cout << "[ figures  ] figure complete after " << Seconds(run->Process().Elapsed())
                  << " s\n";
        ASSERT_TRUE(SamePicture(last, Golden()));
        x.SendDeleteWindow(window);
        EXPECT_TRUE(EndsCleanly(*run));
    }
};

class ArmWindowTest : public ArmWindow, public ::testing::WithParamInterface<ArmCase> {};

TEST_P(ArmWindowTest, GoldenFigureThenWindowManagerCloseEndsCleanly)
{
    const ArmProgram& arm = GetParam().value;
    Environment environment = WindowedEnvironment(server.Display());
    if (arm.softwareWindow) {
        // Without the second, SDL 2 puts even the software renderer's
        // window framebuffer on an OpenGL texture.
        environment.Set("SDL_RENDER_DRIVER", "software").Set("SDL_FRAMEBUFFER_ACCELERATION", "0");
    }
    ShowsGoldenFigureThenClosesCleanly(environment, arm.Launcher(), arm.program);
}

// The launcher of the armhf tests above applies its processor's model: a
// probe's instruction beyond that processor (ARMv8's CRC32, NEON) runs on
// qemu's default model and dies of SIGILL on the launcher's.
class ArmhfCpuModelTest : public ::testing::TestWithParam<const char*> {
protected:
    static ExitStatus Probe(std::vector<std::string> launcher)
    {
        const TempDir workDir; // where qemu may leave a core
        launcher.insert(launcher.end(), {VELMORA6_ARMV8_PROBE, GetParam()});
        ChildProcess::Options options;
        options.program = launcher.front();
        options.args.assign(launcher.begin() + 1, launcher.end());
        options.workDir = workDir.Path();
        ChildProcess probe(options);
        EXPECT_TRUE(probe.Wait(Scaled(30s))) << "the probe still runs";
        return probe.Status();
    }
};

TEST_P(ArmhfCpuModelTest, InstructionRunsOnQemuDefaultAndFaultsOnTheModel)
{
    const auto armhf =
        std::find_if(std::begin(kArmPrograms), std::end(kArmPrograms),
                     [](const ArmCase& c) { return std::string(c.name) == "armhf"; });
    ASSERT_NE(armhf, std::end(kArmPrograms));
    ASSERT_STRNE(armhf->value.cpu, "");
    const ExitStatus onDefault = Probe({armhf->value.qemu, "-L", armhf->value.root});
    EXPECT_TRUE(onDefault.exited && onDefault.code == 0) << Describe(onDefault);
    const ExitStatus onModel = Probe(armhf->value.Launcher());
    EXPECT_TRUE(!onModel.exited && onModel.signal == SIGILL)
        << Describe(onModel) << " under the armhf launcher, its model " << armhf->value.cpu;
}

INSTANTIATE_TEST_SUITE_P(Instructions, ArmhfCpuModelTest, ::testing::Values("crc32b", "neon"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

INSTANTIATE_TEST_SUITE_P(Architectures, ArmTest, ::testing::ValuesIn(kArmPrograms), CaseName());
INSTANTIATE_TEST_SUITE_P(Architectures, ArmWindowTest, ::testing::ValuesIn(kArmPrograms),
                         CaseName());

} // namespace
