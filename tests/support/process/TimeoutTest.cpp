// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// The one knob for a slow machine: a wrong reading would stretch or cut every
// wait of the tests without a word.
#include "process/Timeout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

using namespace std::chrono_literals;

// Sets VELMORA6_TIMEOUT_SCALE for one test (nullptr: unset) and puts back
// what CTest gave the process.
class TimeoutScaleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* value = std::getenv(kName))
            saved = value;
    }
    void TearDown() override
    {
        if (saved)
            setenv(kName, saved->c_str(), 1);
        else
            unsetenv(kName);
    }
    static void Use(const char* value)
    {
        if (value)
            setenv(kName, value, 1);
        else
            unsetenv(kName);
    }

    static constexpr const char* kName = "VELMORA6_TIMEOUT_SCALE";
    std::optional<std::string> saved;
};

TEST_F(TimeoutScaleTest, MultipliesByAWholeNumberAndIsOneWhenUnset)
{
    const std::string top = std::to_string(e2e::kTimeoutScaleMax);
    const struct {
        const char* value;
        std::chrono::steady_clock::duration expected;
    } cases[] = {{nullptr, 30s}, {"", 30s},    {"1", 30s},
                 {"3", 90s},     {"12", 360s}, {top.c_str(), 30s * e2e::kTimeoutScaleMax}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? std::string("\"") + c.value + "\"" : "unset");
        Use(c.value);
        EXPECT_EQ(e2e::Scaled(30s), c.expected);
    }
}

TEST_F(TimeoutScaleTest, RefusesAnythingButAWholeNumberWithinTheBounds)
{
    const std::string beyond = std::to_string(e2e::kTimeoutScaleMax + 1);
    const std::string below = std::to_string(e2e::kTimeoutScaleMin - 1);
    for (const char* value : {"0", "-2", "1.5", "2x", "x", " 2", "+2", "02", "99999999999999999999",
                              beyond.c_str(), below.c_str()}) {
        SCOPED_TRACE(value);
        Use(value);
        EXPECT_THROW(e2e::Scaled(30s), std::invalid_argument);
    }
}

} // namespace
