// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdlib>

// Real SDL without a display: the dummy video driver, and the software
// renderer, which the dummy driver needs for an accelerated-renderer request
// to succeed. Call before SDL is started.
inline void UseDummyVideo(bool softwareRenderer = true)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (softwareRenderer)
        setenv("SDL_RENDER_DRIVER", "software", 1);
    else
        unsetenv("SDL_RENDER_DRIVER");
}
