// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>

// A stopwatch on SDL's performance counter. ElapsedMs() measures up to its
// own counter read and may be called any number of times per Start().
//
// Long intervals lose resolution on purpose: the tick count is rounded to a
// float (24 significant bits) before it is scaled, so past 2^24 ticks the
// result moves in steps of two ticks or more.
class CTimer {
public:
    void Start();
    float ElapsedMs() const;

private:
    uint64_t start = 0;
};
