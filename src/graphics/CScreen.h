// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

#include "graphics/CColor.h"

#include <SDL.h>

// Owns the window, its renderer, one texture and the software frame buffer. Without a buffer, Clear
// and Present work on the renderer directly; once CreateBuffer has run, all drawing happens in
// memory and every Present uploads the whole buffer.
//
// Nothing is released by a destructor: Close() is the only way out.
//
// The pixel operations (SetPixel, GetPixel, DrawLine) neither clip nor test
// bounds: callers must keep coordinates inside the buffer and call them only
// while a buffer exists.
class CScreen {
public:
    CScreen();

    void Init(const char* title, int width, int height);
    void CreateBuffer();
    void Clear(CColor color);
    void Present();
    void Close();

    int Offset(int x, int y) const { return x + y * width; }
    void SetPixel(int x, int y, CColor color);
    CColor GetPixel(int x, int y) const;
    void DrawLine(int x0, int y0, int x1, int y1, CColor color);

    int Width() const { return width; }
    int Height() const { return height; }
    const CColor* Pixels() const { return pixels; }

private:
    int width = 0;
    int height = 0;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    CColor* pixels = nullptr;
};

extern CScreen screen;
