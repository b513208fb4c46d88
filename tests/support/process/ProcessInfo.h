// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// What /proc tells about a running program.

// The process's resident anonymous memory (RssAnon: its heap and stacks,
// where a leak grows) in KiB; nothing once it is gone. Not VmRSS, which also
// counts the pages of mapped files, such as its libraries, that the kernel
// drops and reads again as it needs memory elsewhere.
std::optional<long> AnonymousKiB(pid_t pid);

// One line a thread: "1234 velmora6 S hrtimer_nanosleep (syscall 230 ...)",
// its name, state, the kernel function it sleeps in and the system call it
// is in (its number and arguments), then its kernel stack where /proc shows
// it (root only). For a failure that may be a hang: where the program waits.
std::string WhereThreadsWait(pid_t pid);

struct MemorySample {
    double seconds; // since the process started
    long kib;
};

// "12.0 s 12360 KiB, 17.0 s 12360 KiB, ...": for a failure message or a log.
std::string Printable(const std::vector<MemorySample>& samples);
