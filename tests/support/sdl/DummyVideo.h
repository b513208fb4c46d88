// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <SDL.h>

// Real SDL without a display: the dummy video driver, and the software
// renderer, which the dummy driver needs for an accelerated-renderer request
// to succeed. Call before SDL is started. SDL's own setenv, because SDL reads
// the variables through its own getenv, which on Windows is not the C
// library's; SDL 2 has no unsetenv, and an empty renderer name picks none.
inline void UseDummyVideo(bool softwareRenderer = true)
{
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_setenv("SDL_RENDER_DRIVER", softwareRenderer ? "software" : "", 1);
}
