// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "graphics/CScreen.h"

#include "platform/CSDL.h"

#include <cstring>

// Keeps a pixel array in memory and shows it through an SDL texture. Init must run first, as
// CreateBuffer uses its size and renderer. The pixels pointer is the switch: while it is null,
// Clear and Present act on the renderer alone.
CScreen screen;

CScreen::CScreen() = default;

void CScreen::Init(const char* title, int w, int h)
{
    sdl.Init(SDL_INIT_TIMER | SDL_INIT_VIDEO);
    width = w;
    height = h;
    window = sdl.CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width,
                              height, SDL_WINDOW_SHOWN);
    renderer = sdl.CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
}

void CScreen::CreateBuffer()
{
    texture = sdl.CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width,
                                height);
    const int count = width * height;
    pixels = new CColor[count];
    // A new buffer is transparent black (0x00000000), not the opaque black of
    // a default CColor. It still shows black: the texture is copied unblended.
    std::memset(static_cast<void*>(pixels), 0, sizeof(CColor) * count);
}

void CScreen::Clear(CColor color)
{
    if (pixels == nullptr) {
        sdl.SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
        sdl.RenderClear(renderer);
        return;
    }
    const int count = width * height;
    for (int i = 0; i < count; ++i)
        pixels[i] = color;
}

void CScreen::Present()
{
    if (pixels != nullptr) {
        // The pitch is in bytes: a row of 640 pixels gives 2560.
        sdl.UpdateTexture(texture, nullptr, pixels, width * static_cast<int>(sizeof(CColor)));
        sdl.RenderCopy(renderer, texture, nullptr, nullptr);
    }
    sdl.RenderPresent(renderer);
}

void CScreen::Close()
{
    if (pixels != nullptr) {
        delete[] pixels;
        pixels = nullptr;
        // Goes before the renderer, because SDL_DestroyRenderer frees its remaining textures
        // itself and would leave this handle stale.
        sdl.DestroyTexture(texture);
    }
    sdl.DestroyRenderer(renderer);
    sdl.DestroyWindow(window);
    sdl.Quit();
}

void CScreen::SetPixel(int x, int y, CColor color)
{
    // Rows lie end to end: at width 640, (3, 2) is element 1283, and an x of 640 lands on the next
    // row's first pixel.
    pixels[Offset(x, y)] = color;
}

CColor CScreen::GetPixel(int x, int y) const
{
    return pixels[Offset(x, y)];
}
