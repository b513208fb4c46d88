// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <map>
#include <string>
#include <vector>

// A complete environment for a child process: built from the parent's, then
// changed one variable at a time, so a test states exactly what differs.
class Environment {
public:
    // A copy of this process's own environment.
    static Environment Inherited();

    Environment& Set(const std::string& name, const std::string& value);
    Environment& Unset(const std::string& name);

    // "NAME=value" entries, in a stable order.
    std::vector<std::string> Entries() const;

private:
    std::map<std::string, std::string> variables;
};
