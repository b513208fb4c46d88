// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdio>
#include <functional>
#include <string>

// Runs a function in a child process with its own standard output and error,
// so that code which ends the process can be watched from outside. The child
// is one of GoogleTest's death tests: a fork where there is one, else (on
// Windows, or with --gtest_death_test_style=threadsafe) a new run of the test
// binary that replays the current test up to this call. So a test that isolates
// several calls must not let an earlier call's result decide whether a later
// call is reached: in a replay the earlier calls do not run, and return an
// empty Outcome.
struct Outcome {
    bool exited = false; // false: ended abnormally (a signal, a crash)
    int status = -1;     // exit status, or the platform's raw status of an abnormal end
    std::string out;
    std::string err;
    std::string handedBack; // what the child wrote to HandBackFile()
};

// The exit status a child reports when the function returned normally.
constexpr int kReturned = 77;

Outcome RunIsolated(const std::function<void()>& body);

// Inside RunIsolated's function: ends the child with this exit status, its
// output flushed, as returning ends it with kReturned.
[[noreturn]] void ExitIsolated(int status);

// Inside RunIsolated's function: a file, open for binary writing, whose bytes
// come back as Outcome::handedBack. Null anywhere else.
std::FILE* HandBackFile();
