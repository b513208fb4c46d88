// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// The pace floor of the program's frames: the same window, renderer and
// texture as the program's, and the same frame (the whole buffer uploaded,
// copied over the window, presented, then a 20 ms delay), 360 times, with
// nothing drawn; then it presents on, as the program does while it holds its
// figure, until the window is closed. Whatever the program's animation takes
// beyond this is its own. scripts/measure-pace.sh times both alike.
//
// Plain SDL, unchecked: a failure shows as a page that never presents.
#include "figure/FigureFacts.h"

#include <SDL.h>

#include <vector>

int main(int, char**)
{
    SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("Velmora 6 present floor", SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, figure::kWidth, figure::kHeight,
                                          SDL_WINDOW_SHOWN);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                          figure::kWidth, figure::kHeight);
    const std::vector<Uint32> pixels(figure::kWidth * figure::kHeight, figure::kOpaqueBlack);
    const auto present = [&] {
        SDL_UpdateTexture(texture, nullptr, pixels.data(), figure::kWidth * sizeof(Uint32));
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        SDL_Delay(figure::kFrameDelayMs);
    };
    for (int frame = 0; frame < figure::kAnimationFrames; ++frame)
        present();
    for (SDL_Event event; !(SDL_PollEvent(&event) && event.type == SDL_QUIT);)
        present();
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
