#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// What /proc tells about this process's children, for the tests that need a
// child's own process id (ChildProcess keeps it to itself).

// The one child of this process running `executable` (compared as files, so
// any path to it will do); -1 when there is none or more than one.
pid_t ChildRunning(const std::string& executable);

// The process's resident memory (VmRSS) in KiB; nothing once it is gone.
std::optional<long> ResidentKiB(pid_t pid);

struct MemorySample {
    double seconds; // since the process started
    long kib;
};

// "12.0 s 12360 KiB, 17.0 s 12360 KiB, ...": for a failure message or a log.
std::string Printable(const std::vector<MemorySample>& samples);
