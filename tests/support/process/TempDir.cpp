// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "process/TempDir.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

// Owns one temporary directory, from its creation to the removal of all it holds, and reads files
// in it as raw bytes.
TempDir::TempDir()
{
    // mkdtemp replaces the X's in place, so it needs a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora6-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    path = pattern;
}

TempDir::~TempDir()
{
    // Failure to remove a file must not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string TempDir::Read(const std::string& name) const
{
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
