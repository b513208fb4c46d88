// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// GoogleTest's main, without gtest_main's greeting: a child that replays a
// test (Isolated.h) runs main again, and would greet in the parent's output.

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
