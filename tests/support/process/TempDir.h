// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

#include "NonCopyable.h"

#include <string>

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir : private NonCopyable {
public:
    TempDir();
    ~TempDir();

    const std::string& Path() const { return path; }
    std::string Path(const std::string& name) const { return path + "/" + name; }
    // A file's whole content; empty when the file does not exist.
    std::string Read(const std::string& name) const;

private:
    std::string path;
};
