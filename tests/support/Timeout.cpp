// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "Timeout.h"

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
    // strtol alone would take a sign or leading blanks too.
    char* end = nullptr;
    const long scale =
        std::isdigit(static_cast<unsigned char>(*text)) ? std::strtol(text, &end, 10) : 0;
    if (scale < 1 || scale > 1000 || *end != '\0')
        throw std::invalid_argument(std::string("VELMORA6_TIMEOUT_SCALE is \"") + text +
                                    "\", not a whole number from 1 to 1000");
    return ample * scale;
}

} // namespace e2e
