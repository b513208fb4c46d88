// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "process/Environment.h"

#include <cstring>

// Keeps a child's variables in a map from name to value: copied from environ, edited through Set
// and Unset, then joined back into strings. Edits touch only the map, not this process's own
// environment.
extern char** environ;

Environment Environment::Inherited()
{
    Environment inherited;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // The first '=' ends the name, so "A=b=c" gives A the value "b=c".
        const char* separator = std::strchr(*entry, '=');
        // An entry without '=' names nothing a child could read back.
        if (separator == nullptr)
            continue;
        inherited.variables[std::string(*entry, static_cast<size_t>(separator - *entry))] =
            separator + 1;
    }
    return inherited;
}

Environment& Environment::Set(const std::string& name, const std::string& value)
{
    variables[name] = value;
    return *this;
}

Environment& Environment::Unset(const std::string& name)
{
    // Erasing an absent name does nothing.
    variables.erase(name);
    return *this;
}

std::vector<std::string> Environment::Entries() const
{
    std::vector<std::string> entries;
    entries.reserve(variables.size());
    for (const auto& [name, value] : variables)
        entries.push_back(name + "=" + value);
    return entries;
}
