// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "figure/FrameFiles.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

namespace frame_files {
namespace {

// Takes apart and builds the names of saved frame files: a head, the window's digits, a dash,
// eight frame digits and a tail. The part up to and including the dash identifies the window;
// WindowsIn collects these parts from a folder, and FrameName turns one back into a file name.
constexpr char kHead[] = "SDL_window";
constexpr char kTail[] = ".bmp";
constexpr std::size_t kFrameDigits = 8;

bool AllDigits(const std::string& text)
{
    // all_of is true for an empty range, hence the separate test.
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](unsigned char c) { return std::isdigit(c) != 0; });
}

} // namespace

std::string WindowOf(const std::string& fileName)
{
    const std::string head = kHead, tail = kTail;
    const std::size_t dash = fileName.find('-');
    // For "SDL_window2-00000001.bmp" the dash is at 11 and the size must be 11 + 1 + 8 + 4 = 24.
    // These checks also keep the substr calls below in range.
    if (fileName.compare(0, head.size(), head) != 0 || dash == std::string::npos ||
        fileName.size() != dash + 1 + kFrameDigits + tail.size() ||
        fileName.compare(fileName.size() - tail.size(), tail.size(), tail) != 0)
        return "";
    if (!AllDigits(fileName.substr(head.size(), dash - head.size())) ||
        !AllDigits(fileName.substr(dash + 1, kFrameDigits)))
        return "";
    return fileName.substr(0, dash + 1);
}

std::vector<std::string> WindowsIn(const std::string& folder)
{
    std::set<std::string> windows;
    std::error_code error;
    // With an error code given, a folder that cannot be opened yields no entries instead of
    // throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string window = WindowOf(entry.path().filename().string());
        if (!window.empty())
            windows.insert(window);
    }
    return {windows.begin(), windows.end()};
}

std::string FrameName(const std::string& window, int n)
{
    char number[16];
    std::snprintf(number, sizeof number, "%08d", n);
    return window + number + kTail;
}

} // namespace frame_files
