// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// The harness itself: a child that silently lost an argument or a variable
// would make the tests above pass for the wrong reason.
#include "ChildProcess.h"
#include "TempDir.h"
#include "Timeout.h"

#include <gtest/gtest.h>

#include <csignal>
#include <system_error>

namespace {

using namespace std::chrono_literals;

// Far more than a shell needs to run a line or to die of a signal.
const auto kAmple = e2e::Scaled(30s);

// Runs small shell scripts as children whose output goes to files in a directory owned by the
// fixture. Shell is for scripts that must succeed and hands back their stdout; tests that change
// the options or judge the ending themselves start from ShellOptions and build the child on their
// own.
class ChildProcessTest : public ::testing::Test {
protected:
    // Runs a shell script to its end and returns what it printed.
    std::string Shell(const std::string& script, const std::vector<std::string>& args = {},
                      const Environment& environment = Environment::Inherited())
    {
        ChildProcess child(ShellOptions(script, args, environment));
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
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
        // After -c and the script, sh takes the next word as $0. Without the extra "sh" the first
        // argument would vanish into $0 and be missing from "$@".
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
    // printf repeats its format for each argument, so five arguments give five bracket pairs and
    // the empty one shows as []. The bytes ff fe are not valid UTF-8.
    EXPECT_EQ(Shell("printf '[%s]' \"$@\"", {"--help", "", "\xff\xfe", "a b", "-x"}),
              "[--help][][\xff\xfe][a b][-x]");
}

TEST_F(ChildProcessTest, EnvironmentIsExactlyTheOneGiven)
{
    // Set in this process first, so that Inherited() has one variable to keep and one to remove.
    setenv("VELMORA6_E2E_INHERITED", "kept", 1);
    setenv("VELMORA6_E2E_REMOVED", "present", 1);
    const Environment environment =
        Environment::Inherited().Set("VELMORA6_E2E_ADDED", "a b=c").Unset("VELMORA6_E2E_REMOVED");
    // ${NAME-unset} without a colon substitutes only when the variable is absent; one left empty
    // would print nothing and fail.
    EXPECT_EQ(Shell("printf '%s|%s|%s' \"$VELMORA6_E2E_INHERITED\" \"$VELMORA6_E2E_ADDED\" "
                    "\"${VELMORA6_E2E_REMOVED-unset}\"",
                    {}, environment),
              "kept|a b=c|unset");
    // Later tests in this process would otherwise inherit both.
    unsetenv("VELMORA6_E2E_INHERITED");
    unsetenv("VELMORA6_E2E_REMOVED");
}

TEST_F(ChildProcessTest, RunsInTheGivenDirectoryWithSeparateStreams)
{
    TempDir work;
    // The streams go to dir, not work, so the relative name "file" can only turn up in work
    // through the working directory.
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
    // $$ is the shell's own process id, so the last script dies of signal 15, SIGTERM, instead of
    // exiting with a status.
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
    // A valid program again, so that only the missing directory can cause the second throw.
    options.program = "/bin/sh";
    options.workDir = dir.Path("missing");
    EXPECT_THROW(ChildProcess child(options), std::system_error);
}

TEST_F(ChildProcessTest, WaitGivesUpAtItsDeadlineAndASignalEndsTheChild)
{
    // exec puts sleep in the shell's place, so the signal reaches sleep itself and no grandchild
    // is left running.
    ChildProcess child(ShellOptions("exec sleep 60"));
    EXPECT_FALSE(child.Wait(200ms));
    EXPECT_TRUE(child.Running());
    EXPECT_GE(child.Elapsed(), 200ms);
    child.Signal(SIGTERM);
    ASSERT_TRUE(child.Wait(kAmple));
    EXPECT_EQ(Describe(child.Status()), "killed by signal 15");
    // Well short of the 60 s sleep, so it was the signal that ended the child.
    EXPECT_LT(child.Elapsed(), 30s);
}

} // namespace
