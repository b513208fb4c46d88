// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// What /proc tells about a running program.

// The process's resident memory (VmRSS) in KiB; nothing once it is gone.
std::optional<long> ResidentKiB(pid_t pid);

struct MemorySample {
    double seconds; // since the process started
    long kib;
};

// "12.0 s 12360 KiB, 17.0 s 12360 KiB, ...": for a failure message or a log.
std::string Printable(const std::vector<MemorySample>& samples);
