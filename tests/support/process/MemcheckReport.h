// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <vector>

// What Valgrind's Memcheck reports with --xml=yes, read back for a test.

struct MemcheckFrame {
    std::string obj; // the file the code was loaded from
    std::string fn;  // the function, when symbols tell it
    std::string dir; // source directory and file, when debug information does
    std::string file;
};

struct MemcheckError {
    std::string kind; // "InvalidRead", "Leak_DefinitelyLost", "Leak_StillReachable", ...
    std::string what; // Memcheck's one-line description
    // The first stack is where it happened (for a leak: where the block was
    // allocated); others, such as where a block was freed, follow.
    std::vector<std::vector<MemcheckFrame>> stacks;
};

bool IsLeak(const MemcheckError& error);

// Every <error> record, in order. Throws std::runtime_error when the text is
// not a finished report: a Valgrind that was killed leaves its file cut short.
std::vector<MemcheckError> ParseMemcheckXml(const std::string& xml);
