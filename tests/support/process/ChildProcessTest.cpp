// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// The harness itself: a child that silently lost an argument or a variable
// would make the tests above pass for the wrong reason.
#include "process/ChildProcess.h"
#include "process/TempDir.h"
#include "process/Timeout.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Far more than a shell needs to run a line or to die of a signal.
const auto kAmple = e2e::Scaled(30s);

// Whether a process runs: a zombie, gone already but not reaped, does not.
bool Alive(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    const std::size_t end = line.rfind(')');
    return end != std::string::npos && line.compare(end + 2, 1, "Z") != 0;
}

// Waits for a file that another process writes whole (by renaming it in).
bool WaitForFile(const TempDir& dir, const std::string& name)
{
    const auto deadline = std::chrono::steady_clock::now() + kAmple;
    while (dir.Read(name).empty()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

class ChildProcessTest : public ::testing::Test {
protected:
    // Runs a shell script to its end and returns what it printed.
    std::string Shell(const std::string& script, const std::vector<std::string>& args = {},
                      const Environment& environment = Environment::Inherited())
    {
        ChildProcess child(ShellOptions(script, args, environment));
        EXPECT_TRUE(child.Wait(kAmple));
        EXPECT_EQ(Describe(child.Status()), "exited with 0") << dir.Read("stderr");
        return dir.Read("stdout");
    }

    ChildProcess::Options ShellOptions(const std::string& script,
                                       const std::vector<std::string>& args = {},
                                       const Environment& environment = Environment::Inherited())
    {
        ChildProcess::Options options;
        options.program = "/bin/sh";
        options.args = {"-c", script, "sh"};
        options.args.insert(options.args.end(), args.begin(), args.end());
        options.environment = environment;
        options.stdoutPath = dir.Path("stdout");
        options.stderrPath = dir.Path("stderr");
        return options;
    }

    TempDir dir;
};

TEST_F(ChildProcessTest, ArgumentsArriveByteForByte)
{
    EXPECT_EQ(Shell("printf '[%s]' \"$@\"", {"--help", "", "\xff\xfe", "a b", "-x"}),
              "[--help][][\xff\xfe][a b][-x]");
}

TEST_F(ChildProcessTest, EnvironmentIsExactlyTheOneGiven)
{
    setenv("VELMORA6_E2E_INHERITED", "kept", 1);
    setenv("VELMORA6_E2E_REMOVED", "present", 1);
    const Environment environment =
        Environment::Inherited().Set("VELMORA6_E2E_ADDED", "a b=c").Unset("VELMORA6_E2E_REMOVED");
    EXPECT_EQ(Shell("printf '%s|%s|%s' \"$VELMORA6_E2E_INHERITED\" \"$VELMORA6_E2E_ADDED\" "
                    "\"${VELMORA6_E2E_REMOVED-unset}\"",
                    {}, environment),
              "kept|a b=c|unset");
    unsetenv("VELMORA6_E2E_INHERITED");
    unsetenv("VELMORA6_E2E_REMOVED");
}

TEST_F(ChildProcessTest, RunsInTheGivenDirectoryWithSeparateStreams)
{
    TempDir work;
    ChildProcess::Options options = ShellOptions("pwd; echo oops >&2; echo here > file");
    options.workDir = work.Path();
    ChildProcess child(options);
    ASSERT_TRUE(child.Wait(kAmple));
    EXPECT_EQ(dir.Read("stdout"), work.Path() + "\n");
    EXPECT_EQ(dir.Read("stderr"), "oops\n");
    EXPECT_EQ(work.Read("file"), "here\n");
}

TEST_F(ChildProcessTest, EndingsAreToldApart)
{
    const struct {
        const char* script;
        const char* ending;
    } cases[] = {
        {"exit 0", "exited with 0"},
        {"exit 3", "exited with 3"},
        {"kill -TERM $$", "killed by signal 15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        ChildProcess child(ShellOptions(c.script));
        ASSERT_TRUE(child.Wait(kAmple));
        EXPECT_EQ(Describe(child.Status()), c.ending);
    }
}

TEST_F(ChildProcessTest, AProgramThatCannotStartThrows)
{
    ChildProcess::Options options = ShellOptions("exit 0");
    options.program = dir.Path("missing");
    EXPECT_THROW(ChildProcess child(options), std::system_error);
    options.program = "/bin/sh";
    options.workDir = dir.Path("missing");
    EXPECT_THROW(ChildProcess child(options), std::system_error);
}

TEST_F(ChildProcessTest, WaitGivesUpAtItsDeadlineAndASignalEndsTheChild)
{
    ChildProcess child(ShellOptions("exec sleep 60"));
    EXPECT_FALSE(child.Wait(200ms));
    EXPECT_TRUE(child.Running());
    EXPECT_GE(child.Elapsed(), 200ms);
    child.Signal(SIGTERM);
    ASSERT_TRUE(child.Wait(kAmple));
    EXPECT_EQ(Describe(child.Status()), "killed by signal 15");
    EXPECT_LT(child.Elapsed(), 30s);
}

// A test killed midway, as CTest's timeout kills it (SIGTERM, then SIGKILL),
// takes along its child, what the child started in its group, and what left
// the group (as a daemon leaves it), through the cleanup command.
TEST_F(ChildProcessTest, NothingOutlivesAKilledTestProcess)
{
    for (const int signal : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        TempDir marks;
        // The child writes its own id, its background child's and the
        // daemon's, each file whole once the process runs.
        const std::string script =
            "cd \"$1\"; sleep 600 & echo $! > group.new; mv group.new group; "
            "setsid sh -c 'echo $$ > daemon.new; mv daemon.new daemon; exec sleep 600' & "
            "while [ ! -s daemon ]; do sleep 0.01; done; echo $$ > leader.new; mv leader.new "
            "leader; "
            "wait";
        ChildProcess::Options options = ShellOptions(script, {marks.Path()});
        options.ownGroup = true;
        options.orphanCleanup = {"/bin/sh", "-c", "kill -KILL $(cat " + marks.Path("daemon") + ")"};

        const pid_t test = fork();
        ASSERT_GE(test, 0);
        if (test == 0) {
            try {
                ChildProcess child(options);
                for (;;)
                    pause();
            } catch (...) {
                _exit(1);
            }
        }
        const bool started = WaitForFile(marks, "leader");
        kill(test, signal);
        int status = 0;
        ASSERT_EQ(waitpid(test, &status, 0), test);
        ASSERT_TRUE(started) << "the child never started its own";
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);

        for (const char* name : {"leader", "group", "daemon"}) {
            const pid_t pid = std::stoi(marks.Read(name));
            const auto deadline = std::chrono::steady_clock::now() + kAmple;
            while (Alive(pid) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(10ms);
            EXPECT_FALSE(Alive(pid))
                << "the " << name << "'s process " << pid << " outlived the test";
        }
    }
}

} // namespace
