// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "process/Timeout.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace e2e {

std::chrono::steady_clock::duration Scaled(std::chrono::steady_clock::duration ample)
{
    const char* text = std::getenv("VELMORA6_TIMEOUT_SCALE");
    if (text == nullptr || *text == '\0')
        return ample;
    // Digits alone, counted without overflow: strtol would take a sign or
    // leading blanks too.
    long scale = 0;
    bool whole = text[0] != '0';
    for (const char* c = text; whole && *c != '\0'; ++c) {
        whole = std::isdigit(static_cast<unsigned char>(*c)) && scale <= kTimeoutScaleMax;
        scale = scale * 10 + (*c - '0');
    }
    if (!whole || scale < kTimeoutScaleMin || scale > kTimeoutScaleMax)
        throw std::invalid_argument(
            std::string("VELMORA6_TIMEOUT_SCALE is \"") + text + "\", not a whole number from " +
            std::to_string(kTimeoutScaleMin) + " to " + std::to_string(kTimeoutScaleMax) +
            " (tests/support/process/timeout-scale.txt)");
    return ample * scale;
}

} // namespace e2e
