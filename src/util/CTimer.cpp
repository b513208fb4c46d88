// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "util/CTimer.h"

#include "platform/CSDL.h"

void CTimer::Start()
{
    start = sdl.GetPerformanceCounter();
}

float CTimer::ElapsedMs() const
{
    // Unsigned arithmetic: a counter that wrapped, or reads below the mark,
    // still gives a non-negative count.
    const uint64_t ticks = sdl.GetPerformanceCounter() - start;
    const float roundedTicks = static_cast<float>(ticks);
    // Exact in double: 24 significant bits times 1000 fit in 53.
    const double scaled = static_cast<double>(roundedTicks) * 1000.0;
    // The frequency is read after the counter, on every call.
    const double frequency = static_cast<double>(sdl.GetPerformanceFrequency());
    return static_cast<float>(scaled / frequency);
}
