// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "ProcessInfo.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Samples a process's resident memory from its /proc status file and turns a series of samples
// into one line of text.
std::optional<long> ResidentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // "VmRSS:	   12360 kB"; a zombie has no such line.
        if (line.compare(0, 6, "VmRSS:") == 0)
            return std::atol(line.c_str() + 6);
    }
    // Also reached when the file cannot be opened, since getline then fails at once.
    return std::nullopt;
}

std::string Printable(const std::vector<MemorySample>& samples)
{
    std::string text;
    for (const MemorySample& sample : samples) {
        char line[64];
        // The separator is left out only while the text is empty, before the first sample.
        std::snprintf(line, sizeof line, "%s%.1f s %ld KiB", text.empty() ? "" : ", ",
                      sample.seconds, sample.kib);
        text += line;
    }
    return text;
}
