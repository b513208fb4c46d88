// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "process/ProcessInfo.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

// Reads what /proc says about a running process and formats memory samples for messages. A process
// that has gone is an ordinary result for both readers: AnonymousKiB returns nothing, and
// WhereThreadsWait returns the folder's path with the system's error text. No state is kept
// between calls.
std::optional<long> AnonymousKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // "RssAnon:	    4460 kB"; a zombie has no such line.
        if (line.compare(0, 8, "RssAnon:") == 0)
            return std::atol(line.c_str() + 8);
    }
    return std::nullopt;
}

namespace {

// Gives an empty string when the file cannot be opened, so a thread that ends during the walk
// leaves blank fields instead of an error.
std::string FirstLine(const std::string& path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

} // namespace

std::string WhereThreadsWait(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    std::string text;
    for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
        const std::string dir = task.path().string();
        // "1234 (name) S ...": the state follows the name's parenthesis.
        const std::string stat = FirstLine(dir + "/stat");
        // The name may hold parentheses itself, so the last one counts: "7 (a) b) S 1" gives "S",
        // two places further on. An empty line gives "?".
        const auto close = stat.rfind(')');
        const std::string state = close == std::string::npos ? "?" : stat.substr(close + 2, 1);
        text += task.path().filename().string() + " " + FirstLine(dir + "/comm") + " " + state +
                " " + FirstLine(dir + "/wchan") + " (syscall " + FirstLine(dir + "/syscall") +
                ")\n";
        std::ifstream stack(dir + "/stack");
        std::string frame;
        while (std::getline(stack, frame))
            text += "    " + frame + "\n";
    }
    // A folder that cannot be opened gives the loop no rounds, so the reason takes the place of
    // the empty text.
    if (error)
        return tasks + ": " + error.message() + "\n";
    return text;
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
