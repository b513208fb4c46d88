// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

#include "figure/Image.h"

#include <gtest/gtest.h>

namespace e2e {

// The picture checks of Image.h as assertions (EXPECT_TRUE(SamePicture(…))).
// A failure's message says how many pixels break the check and where the
// first is, and names three pictures kept in the build tree after the run's
// own folder is gone: what was captured, what it was held to, and the latter
// with the offending pixels in red. They are named after the running test.

// Same size and every pixel equal.
::testing::AssertionResult SamePicture(const Image& captured, const Image& expected);
// Every pixel of `part` is black or equal to the same pixel of `whole`.
::testing::AssertionResult LiesWithin(const Image& part, const Image& whole);

} // namespace e2e
