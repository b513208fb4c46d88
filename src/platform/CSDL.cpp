// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "platform/CSDL.h"

#include <cstdio>
#include <cstdlib>

CSDL sdl;

namespace {

// Status calls succeed only with 0: a positive status is as much a failure as
// a negative one.
void CheckStatus(int status, const char* location)
{
    if (status != 0)
        sdl.Error(location);
}

template <typename Handle>
Handle* CheckHandle(Handle* handle, const char* location)
{
    if (handle == nullptr)
        sdl.Error(location);
    return handle;
}

} // namespace

void CSDL::Error(const char* location)
{
    // Read the text before printing: printf must not get a chance to disturb
    // SDL's error state. Nothing is released.
    const char* message = SDL_GetError();
    std::printf("Error in %s : %s\n", location, message);
    // exit() would flush too, but only after the atexit handlers, and one of
    // those may end the process first (a leak checker does).
    std::fflush(stdout);
    std::exit(1);
}

void CSDL::Init(Uint32 flags)
{
    CheckStatus(SDL_Init(flags), "CSDL::Init");
}

SDL_Window* CSDL::CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags)
{
    return CheckHandle(SDL_CreateWindow(title, x, y, w, h, flags), "CSDL::CreateWindow");
}

void CSDL::DestroyWindow(SDL_Window* window)
{
    SDL_DestroyWindow(window);
}

SDL_Renderer* CSDL::CreateRenderer(SDL_Window* window, int index, Uint32 flags)
{
    return CheckHandle(SDL_CreateRenderer(window, index, flags), "CSDL::CreateRenderer");
}

void CSDL::DestroyRenderer(SDL_Renderer* renderer)
{
    SDL_DestroyRenderer(renderer);
}

void CSDL::Quit()
{
    SDL_Quit();
}

void CSDL::Delay(Uint32 ms)
{
    SDL_Delay(ms);
}

int CSDL::PollEvent(SDL_Event* event)
{
    return SDL_PollEvent(event);
}

void CSDL::SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a)
{
    CheckStatus(SDL_SetRenderDrawColor(renderer, r, g, b, a), "CSDL::SetRenderDrawColor");
}

void CSDL::RenderClear(SDL_Renderer* renderer)
{
    CheckStatus(SDL_RenderClear(renderer), "CSDL::RenderClear");
}

void CSDL::RenderPresent(SDL_Renderer* renderer)
{
    SDL_RenderPresent(renderer);
}

SDL_Texture* CSDL::CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h)
{
    return CheckHandle(SDL_CreateTexture(renderer, format, access, w, h), "CSDL::CreateTexture");
}

void CSDL::UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch)
{
    CheckStatus(SDL_UpdateTexture(texture, rect, pixels, pitch), "CSDL::UpdateTexture");
}

void CSDL::DestroyTexture(SDL_Texture* texture)
{
    SDL_DestroyTexture(texture);
}

void CSDL::RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src,
                      const SDL_Rect* dst)
{
    CheckStatus(SDL_RenderCopy(renderer, texture, src, dst), "CSDL::RenderCopy");
}

Uint64 CSDL::GetPerformanceCounter()
{
    return SDL_GetPerformanceCounter();
}

Uint64 CSDL::GetPerformanceFrequency()
{
    return SDL_GetPerformanceFrequency();
}
