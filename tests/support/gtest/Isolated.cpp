// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "gtest/Isolated.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

namespace {

// The child's first line on standard error names the folder it made for its
// standard output and the handed-back bytes. A replayed child shares no
// memory with its parent, and GoogleTest passes it nothing of ours, so the
// child picks the folder and says where; the parent reads it and removes it.
constexpr char kFolderLine[] = "isolated child's folder: ";
constexpr char kOutFile[] = "stdout";
constexpr char kHandedBackFile[] = "handed-back";
constexpr char kLateErrFile[] = "stderr-at-exit";

std::FILE* handBack = nullptr;
fs::path childFolder;

// Lets go of GoogleTest's file for the child's standard error before the
// child ends. GoogleTest removes that file as soon as the child has ended,
// and on Windows a file that an ended process still holds cannot be removed
// yet: under Wine it was now and then left behind. What is written to
// standard error after this (a leak checker's report at exit) goes to a file
// in the folder, which the parent appends.
void ReleaseStderr()
{
    std::fflush(nullptr);
    std::freopen((childFolder / kLateErrFile).string().c_str(), "ab", stderr);
}

fs::path MakeFolder()
{
    std::random_device random;
    const fs::path temp = fs::temp_directory_path();
    for (;;) {
        const fs::path folder = temp / ("velmora6-isolated-" + std::to_string(random()) + "-" +
                                        std::to_string(random()));
        if (fs::create_directory(folder))
            return folder;
    }
}

// The child's side: never returns.
[[noreturn]] void RunChild(const std::function<void()>& body)
{
    const fs::path folder = MakeFolder();
    childFolder = folder;
    std::fprintf(stderr, "%s%s\n", kFolderLine, folder.u8string().c_str());
    std::fflush(stderr);
    // The last handler to run at exit(), as the first registered.
    std::atexit(ReleaseStderr);
    // Binary, so that the bytes come back as written on Windows too.
    handBack = std::fopen((folder / kHandedBackFile).string().c_str(), "wb");
    if (handBack == nullptr || !std::freopen((folder / kOutFile).string().c_str(), "wb", stdout)) {
        std::fprintf(stderr, "cannot write into %s\n", folder.u8string().c_str());
        std::_Exit(EXIT_FAILURE);
    }
    body();
    ExitIsolated(kReturned);
}

// Keeps the child's standard error, which GoogleTest captures, and accepts it.
class KeepText : public ::testing::MatcherInterface<const std::string&> {
public:
    explicit KeepText(std::string* text) : text_(text) {}
    bool MatchAndExplain(const std::string& text, ::testing::MatchResultListener*) const override
    {
        *text_ = text;
        return true;
    }
    void DescribeTo(std::ostream* os) const override { *os << "anything"; }

private:
    std::string* text_;
};

std::string ReadAll(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Takes the folder line out of the child's standard error, and the folder's
// files into the outcome; removes the folder.
void Collect(std::string err, Outcome& outcome)
{
    const size_t line = err.find(kFolderLine);
    if (line == std::string::npos || (line > 0 && err[line - 1] != '\n')) {
        outcome.err = err;
        return;
    }
    const size_t name = line + sizeof kFolderLine - 1;
    const size_t end = err.find('\n', name);
    const fs::path folder = fs::u8path(err.substr(name, end - name));
    err.erase(line, end == std::string::npos ? std::string::npos : end + 1 - line);
    outcome.err = err + ReadAll(folder / kLateErrFile);
    outcome.out = ReadAll(folder / kOutFile);
    outcome.handedBack = ReadAll(folder / kHandedBackFile);
    fs::remove_all(folder);
}

} // namespace

Outcome RunIsolated(const std::function<void()>& body)
{
    bool ran = false;
    int raw = 0;
    std::string err;
    const auto keepStatus = [&](int status) {
        ran = true;
        raw = status;
        return true;
    };
    std::fflush(nullptr);
    EXPECT_EXIT(RunChild(body), keepStatus, ::testing::MakeMatcher(new KeepText(&err)));
    Outcome outcome;
    if (!ran)
        return outcome; // an earlier call, skipped in a replay
    // The raw status is a wait status on POSIX and the exit code on Windows;
    // GoogleTest's own predicate reads either.
    outcome.status = raw;
    for (int code = 0; code < 256; ++code) {
        if (::testing::ExitedWithCode(code)(raw)) {
            outcome.exited = true;
            outcome.status = code;
            break;
        }
    }
    Collect(err, outcome);
    return outcome;
}

void ExitIsolated(int status)
{
    ReleaseStderr();
    std::_Exit(status);
}

std::FILE* HandBackFile()
{
    return handBack;
}
