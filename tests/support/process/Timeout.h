// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <chrono>

namespace e2e {

// The bounds of the scale, tests/support/process/timeout-scale.txt's, which the
// build hands over.
constexpr long kTimeoutScaleMin = VELMORA6_TIMEOUT_SCALE_MIN;
constexpr long kTimeoutScaleMax = VELMORA6_TIMEOUT_SCALE_MAX;

// `ample`, a wait that an ordinary machine never gets near, times the whole
// number in the environment variable VELMORA6_TIMEOUT_SCALE (1 when unset or
// empty). CTest sets it on every test from the build's cache variable of
// that name, which scales CTest's own timeouts too. Throws
// std::invalid_argument when it is not a whole number (no sign, blank or
// leading zero) from kTimeoutScaleMin to kTimeoutScaleMax.
std::chrono::steady_clock::duration Scaled(std::chrono::steady_clock::duration ample);

} // namespace e2e
