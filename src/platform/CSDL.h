// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <SDL.h>

// The one doorway to SDL. Checked methods end the process through Error()
// when SDL reports a failure; plain forwards hand back whatever SDL returns.
class CSDL {
public:
    [[noreturn]] void Error(const char* location);

    void Init(Uint32 flags);
    SDL_Window* CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags);
    void DestroyWindow(SDL_Window* window);
    SDL_Renderer* CreateRenderer(SDL_Window* window, int index, Uint32 flags);
    void DestroyRenderer(SDL_Renderer* renderer);
    void Quit();
    void Delay(Uint32 ms);
    int PollEvent(SDL_Event* event);
    void SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a);
    void RenderClear(SDL_Renderer* renderer);
    void RenderPresent(SDL_Renderer* renderer);
    SDL_Texture* CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h);
    void UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch);
    void DestroyTexture(SDL_Texture* texture);
    void RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src,
                    const SDL_Rect* dst);
    Uint64 GetPerformanceCounter();
    Uint64 GetPerformanceFrequency();
};

extern CSDL sdl;
