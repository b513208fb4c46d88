// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <SDL.h>

// The event pump. Poll() takes at most one event per call, so a queue drains
// one event per call in arrival order; a quit request, once taken, stays.
class CInput {
public:
    CInput();

    void Poll();
    bool IsQuit() const;
    void Delay(Uint32 ms);

    int MouseX() const { return mouseX; }
    int MouseY() const { return mouseY; }

private:
    int mouseX;
    int mouseY;
    bool quit;
};

extern CInput input;
