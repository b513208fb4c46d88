// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "app/Run.h"

// SDL.h may rename main to SDL_main on platforms whose entry point SDL owns.
#include <SDL.h>

int main(int, char**)
{
    return Run();
}
