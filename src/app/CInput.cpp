// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "app/CInput.h"

#include "platform/CSDL.h"

// Turns polled SDL events into a remembered mouse position and a lasting quit flag.
CInput input;

CInput::CInput() : mouseX(0), mouseY(0), quit(false)
{
}

void CInput::Poll()
{
    SDL_Event event;
    if (sdl.PollEvent(&event) == 0)
        return;
    // Events of other types are still taken off the queue, then dropped unread.
    if (event.type == SDL_QUIT) {
        quit = true;
    } else if (event.type == SDL_MOUSEMOTION) {
        mouseX = event.motion.x;
        mouseY = event.motion.y;
    }
}

bool CInput::IsQuit() const
{
    return quit;
}

void CInput::Delay(Uint32 ms)
{
    sdl.Delay(ms);
}
