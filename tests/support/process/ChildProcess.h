// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

#include "NonCopyable.h"
#include "process/Environment.h"

#include <chrono>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// How a child ended.
struct ExitStatus {
    bool exited = false; // false: ended by a signal
    int code = -1;       // the exit status, when exited
    int signal = 0;      // the signal, when not exited
};

// "exited with 0", "killed by signal 9": readable in a failed assertion.
std::string Describe(const ExitStatus& status);

// A program run as a child process, with everything it sees chosen by the
// caller: arguments, the whole environment, the working directory and where
// its output goes. Standard input is /dev/null. The child is killed if this
// process dies first, so a test killed by its timeout leaves nothing behind;
// what the child starts in turn goes with it when it is given a group of its
// own, and what leaves that group too (a daemon) when a cleanup command is
// given that ends it.
class ChildProcess : private NonCopyable {
public:
    using Clock = std::chrono::steady_clock;

    struct Options {
        std::string program;           // a path; PATH is not searched
        std::vector<std::string> args; // argv[1..]; any bytes but NUL, empty ones too
        Environment environment = Environment::Inherited();
        std::string workDir;    // empty: this process's own
        std::string stdoutPath; // empty: /dev/null
        std::string stderrPath; // empty: /dev/null
        // Descriptors handed on: {descriptor here, number in the child}.
        // Every other descriptor opened with O_CLOEXEC stays behind.
        std::vector<std::pair<int, int>> passedFds;
        // The child leads a process group of its own, which what it starts
        // joins: the group is killed with the child, and when this process
        // dies while the child runs.
        bool ownGroup = false;
        // A command (path first, PATH not searched) run in the child's
        // environment if this process dies while the child runs, for what
        // outlives the group: `wineserver -k`.
        std::vector<std::string> orphanCleanup;
    };

    // Throws std::system_error when the program cannot be started.
    explicit ChildProcess(const Options& options);
    // A child still running is killed, its group too, so a failed test
    // leaves none behind.
    ~ChildProcess();

    // Waits until the child ends or the timeout passes; true if it ended.
    bool Wait(Clock::duration timeout);
    bool Running();
    // Does nothing once the child has been reaped: its id may be reused.
    void Signal(int signal);

    // The process id, for /proc; meaningless once Wait() returned true.
    pid_t Pid() const { return pid; }
    // Meaningful once Wait() returned true.
    const ExitStatus& Status() const { return status; }
    // From just before the start to the end, or to now while it runs.
    Clock::duration Elapsed() const;

private:
    bool Reap(bool block);
    void StartGuard(const Options& options);
    void DismissGuard();

    pid_t pid = -1;
    bool ownGroup = false;
    // A process that waits for this one to die, then kills the child's
    // group and runs the cleanup command; told to go once the child is gone.
    pid_t guard = -1;
    int guardPipe = -1;
    bool reaped = false;
    ExitStatus status;
    Clock::time_point started;
    Clock::time_point ended;
};
