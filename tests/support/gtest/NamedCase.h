// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace e2e {

// A case of a parameterized test under a name of its own, which test listings
// and failure messages show instead of a dump of its bytes.
template <typename T>
struct Named {
    const char* name;
    T value;
};

template <typename T>
void PrintTo(const Named<T>& c, std::ostream* out)
{
    *out << c.name;
}

// INSTANTIATE_TEST_SUITE_P's last argument: each instance is named after its
// case.
struct CaseName {
    template <typename T>
    std::string operator()(const ::testing::TestParamInfo<Named<T>>& info) const
    {
        return info.param.name;
    }
};

} // namespace e2e
