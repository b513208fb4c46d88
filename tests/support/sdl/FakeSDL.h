// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

// A recording stand-in for the SDL functions the program calls. Test binaries
// link it instead of SDL, so every call the code under test makes lands here:
// it is logged as a line such as "SDL_UpdateTexture(texture, null, ptr, 2560)"
// and answered from the script below.

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace fake {

// The handles the stand-in hands out; they are logged by these names.
SDL_Window* Window();
SDL_Renderer* Renderer();
SDL_Texture* Texture();

struct Script {
    // The one function that fails, and with what: a status for the status
    // calls (-1, 1, ...), ignored for the creation calls, which return null.
    std::string failing;
    int failStatus = -1;
    std::string errorText = "fake failure";

    std::deque<SDL_Event> events;
    // Each read pops one value; the last one stays for every later read.
    std::deque<Uint64> counters{0};
    std::deque<Uint64> frequencies{1000000};

    // Called for every upload with the source pixels and pitch.
    std::function<void(const void*, int)> onUpdateTexture;
    // Whether uploads are copied (see FirstUpload). Off unless asked for: a
    // test may hand SDL_UpdateTexture fewer bytes than the texture holds.
    bool copyUploads = false;
    // Called with every line as it is logged.
    std::function<void(const std::string&)> onCall;
};

// What one SDL_UpdateTexture call handed over, copied as SDL reads it: the
// rect's (without one, the last created texture's) width of 32-bit pixels
// from each row, the rows `pitch` bytes apart.
struct Upload {
    int width = 0;
    int height = 0;
    std::vector<Uint32> pixels; // row by row, without gaps
};

// Clears the log and the uploads and installs a new script. The texture
// size stays that of the last texture created.
void Reset(Script script = {});
Script& Current();
const std::vector<std::string>& Log();
// How many logged lines start with the prefix.
int Count(const std::string& prefix);
std::string Join(const std::vector<std::string>& lines);
// The program's set-up as logged, with the title, size and flags that it
// asks for: CScreen::Init("Velmora 6", 640, 480) (SDL, the window, its
// renderer), then CScreen::CreateBuffer (the frame buffer's texture).
std::vector<std::string> InitCalls();
std::string CreateBufferCall();
// The first and the latest upload copied since Reset; empty before any.
const Upload& FirstUpload();
const Upload& LastUpload();

SDL_Event QuitEvent();
SDL_Event MotionEvent(int x, int y);
SDL_Event KeyEvent();

} // namespace fake
