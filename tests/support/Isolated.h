// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <functional>
#include <string>

// Runs a function in a forked child with its own standard output and error,
// so that code which ends the process can be watched from outside.
struct Outcome {
    bool exited = false; // false: killed by a signal
    int status = -1;     // exit status, or the signal number
    std::string out;
    std::string err;
};

// The exit status a child reports when the function returned normally.
constexpr int kReturned = 77;

Outcome RunIsolated(const std::function<void()>& body);
