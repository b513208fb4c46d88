#include "ProcessInfo.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The parent's id from /proc/<pid>/stat. The command name before it is in
// parentheses and may itself hold spaces and parentheses, so the fields are
// counted from the last ')'.
pid_t ParentOf(const std::string& pid)
{
    std::ifstream stat("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return -1;
    const size_t end = line.rfind(')');
    if (end == std::string::npos)
        return -1;
    std::istringstream fields(line.substr(end + 1));
    std::string state;
    pid_t parent = -1;
    fields >> state >> parent;
    return fields ? parent : -1;
}

} // namespace

pid_t ChildRunning(const std::string& executable)
{
    const pid_t self = getpid();
    pid_t found = -1;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos || ParentOf(name) != self)
            continue;
        // A child that has ended but is not yet reaped has no executable.
        std::error_code ignored;
        if (!fs::equivalent(entry.path() / "exe", executable, ignored))
            continue;
        if (found != -1)
            return -1;
        found = static_cast<pid_t>(std::atol(name.c_str()));
    }
    return found;
}

std::optional<long> ResidentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // "VmRSS:	   12360 kB"; a zombie has no such line.
        if (line.compare(0, 6, "VmRSS:") == 0)
            return std::atol(line.c_str() + 6);
    }
    return std::nullopt;
}

std::string Printable(const std::vector<MemorySample>& samples)
{
    std::string text;
    for (const MemorySample& sample : samples) {
        char line[64];
        std::snprintf(line, sizeof line, "%s%.1f s %ld KiB", text.empty() ? "" : ", ",
                      sample.seconds, sample.kib);
        text += line;
    }
    return text;
}
