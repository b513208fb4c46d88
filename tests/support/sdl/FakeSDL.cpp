// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "sdl/FakeSDL.h"

#include <cstdio>
#include <cstring>
#include <sstream>

namespace fake {

namespace {

// Takes SDL's place for the code under test: the extern "C" functions at the end bear SDL's own
// names, log each call as a line of text and answer from a script. A test hands its script to
// Reset, runs the code, then reads the log and the copied uploads. Record comes first in each of
// these functions, so failing calls are logged too, and the onCall hook can still change the
// script before the answer is chosen. All of it rests on globals without a lock.
Script script;
std::vector<std::string> log;
std::string lastError;
int textureWidth = 0;
int textureHeight = 0;
Upload firstUpload;
Upload lastUpload;
bool copiedAny = false;

// Distinct addresses that are never dereferenced.
char windowTag;
char rendererTag;
char textureTag;

// Tells handles apart by address. Any other pointer, such as a rectangle or pixel buffer, is just
// "ptr", so the log does not vary with where memory lies.
std::string Name(const void* p)
{
    if (p == nullptr)
        return "null";
    if (p == &windowTag)
        return "window";
    if (p == &rendererTag)
        return "renderer";
    if (p == &textureTag)
        return "texture";
    return "ptr";
}

template <typename... Args>
void Record(const char* fn, const Args&... args)
{
    std::ostringstream line;
    line << fn << '(';
    // Empty before the first argument and ", " after it, so SDL_Delay with 5 gives "SDL_Delay(5)"
    // and two arguments give "f(1, 2)".
    const char* sep = "";
    ((line << sep << args, sep = ", "), ...);
    static_cast<void>(sep); // unused when there are no arguments
    line << ')';
    log.push_back(line.str());
    // The line is stored before the hook runs, so a hook that calls Count or Log finds the current
    // call included.
    if (script.onCall)
        script.onCall(log.back());
}

// Fails each call of the function that script.failing names, and no other. The text stays in
// lastError until another failure or Reset replaces it.
int Status(const char* fn)
{
    if (script.failing != fn)
        return 0;
    lastError = script.errorText;
    return script.failStatus;
}

// The counterpart of Status for functions that return a pointer, with null as the failure. Each
// success gives the same address, so two textures look alike in the log.
template <typename T>
T* Handle(const char* fn, char& tag)
{
    if (script.failing == fn) {
        lastError = script.errorText;
        return nullptr;
    }
    return reinterpret_cast<T*>(&tag);
}

// The last value stays and repeats: {5, 8} gives 5, 8, 8 and so on. A caller that asks more often
// than the script foresaw thus never sees the count fall back to 0, the answer for an empty list.
Uint64 Next(std::deque<Uint64>& values)
{
    if (values.empty())
        return 0;
    const Uint64 value = values.front();
    if (values.size() > 1)
        values.pop_front();
    return value;
}

// Packs the rows without padding. With a width of 2 and a pitch of 12, row 1 is read from byte 12
// and stored from word 2; the 4 bytes between the rows are dropped.
Upload Copy(const SDL_Rect* rect, const void* pixels, int pitch)
{
    Upload upload;
    // Without a rectangle the upload covers the whole texture, in the size given to the last
    // SDL_CreateTexture.
    upload.width = rect != nullptr ? rect->w : textureWidth;
    upload.height = rect != nullptr ? rect->h : textureHeight;
    const size_t rowWords = static_cast<size_t>(upload.width);
    upload.pixels.resize(rowWords * static_cast<size_t>(upload.height));
    // A width or height of 0 leaves nothing to copy, and pixels is not read.
    if (upload.pixels.empty())
        return upload;
    const auto* row = static_cast<const unsigned char*>(pixels);
    for (int y = 0; y < upload.height; ++y, row += pitch)
        std::memcpy(upload.pixels.data() + static_cast<size_t>(y) * rowWords, row,
                    rowWords * sizeof(Uint32));
    return upload;
}

std::string Hex(Uint32 v)
{
    // A 32-bit value needs at most 10 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", v);
    return text;
}

} // namespace

SDL_Window* Window()
{
    return reinterpret_cast<SDL_Window*>(&windowTag);
}
SDL_Renderer* Renderer()
{
    return reinterpret_cast<SDL_Renderer*>(&rendererTag);
}
SDL_Texture* Texture()
{
    return reinterpret_cast<SDL_Texture*>(&textureTag);
}

// Belongs before each run, since the script, log and uploads outlast a test.
void Reset(Script s)
{
    script = std::move(s);
    log.clear();
    lastError.clear();
    firstUpload = lastUpload = Upload{};
    copiedAny = false;
}

// Hands out the script in use, not a copy, so a test or hook can add events or change the failing
// function during a run.
Script& Current()
{
    return script;
}
const std::vector<std::string>& Log()
{
    return log;
}

// Matches by prefix: "SDL_CreateTexture" counts the calls whatever their arguments, while
// "SDL_Render" counts clear, copy and present together.
int Count(const std::string& prefix)
{
    int n = 0;
    for (const std::string& line : log)
        n += line.compare(0, prefix.size(), prefix) == 0;
    return n;
}

std::string Join(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    return all;
}

std::vector<std::string> InitCalls()
{
    // Must match Record's lines to the letter: the title in quotes, flags and positions as Hex
    // writes them, the rest in decimal.
    return {
        "SDL_Init(0x21)",
        "SDL_CreateWindow(\"Velmora 6\", 0x1FFF0000, 0x1FFF0000, 640, 480, 0x4)",
        "SDL_CreateRenderer(window, -1, 0x2)",
    };
}

std::string CreateBufferCall()
{
    return "SDL_CreateTexture(renderer, 0x16362004, 0, 640, 480)";
}

// Stays empty unless script.copyUploads is set when SDL_UpdateTexture is called.
const Upload& FirstUpload()
{
    return firstUpload;
}
const Upload& LastUpload()
{
    return lastUpload;
}

SDL_Event QuitEvent()
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

SDL_Event MotionEvent(int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event KeyEvent()
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_q;
    return e;
}

} // namespace fake

using fake::Name;

extern "C" {

int SDL_Init(Uint32 flags)
{
    fake::Record("SDL_Init", fake::Hex(flags));
    return fake::Status("SDL_Init");
}

void SDL_Quit(void)
{
    fake::Record("SDL_Quit");
}

const char* SDL_GetError(void)
{
    fake::Record("SDL_GetError");
    // The pointer is into lastError, so the next failure or Reset may change the text behind it.
    return fake::lastError.c_str();
}

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags)
{
    fake::Record("SDL_CreateWindow", '"' + std::string(title) + '"', fake::Hex(x), fake::Hex(y), w,
                 h, fake::Hex(flags));
    return fake::Handle<SDL_Window>("SDL_CreateWindow", fake::windowTag);
}

void SDL_DestroyWindow(SDL_Window* window)
{
    fake::Record("SDL_DestroyWindow", Name(window));
}

SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags)
{
    fake::Record("SDL_CreateRenderer", Name(window), index, fake::Hex(flags));
    return fake::Handle<SDL_Renderer>("SDL_CreateRenderer", fake::rendererTag);
}

void SDL_DestroyRenderer(SDL_Renderer* renderer)
{
    fake::Record("SDL_DestroyRenderer", Name(renderer));
}

int SDL_SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a)
{
    // Widened to int because a stream would write a Uint8 as a character.
    fake::Record("SDL_SetRenderDrawColor", Name(renderer), int{r}, int{g}, int{b}, int{a});
    return fake::Status("SDL_SetRenderDrawColor");
}

int SDL_RenderClear(SDL_Renderer* renderer)
{
    fake::Record("SDL_RenderClear", Name(renderer));
    return fake::Status("SDL_RenderClear");
}

void SDL_RenderPresent(SDL_Renderer* renderer)
{
    fake::Record("SDL_RenderPresent", Name(renderer));
}

SDL_Texture* SDL_CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h)
{
    fake::Record("SDL_CreateTexture", Name(renderer), fake::Hex(format), access, w, h);
    // Kept for Copy, even when the script makes this call fail.
    fake::textureWidth = w;
    fake::textureHeight = h;
    return fake::Handle<SDL_Texture>("SDL_CreateTexture", fake::textureTag);
}

int SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch)
{
    fake::Record("SDL_UpdateTexture", Name(texture), Name(rect), Name(pixels), pitch);
    // The hook gets the caller's own buffer, whether or not uploads are copied and before a
    // scripted failure is returned.
    if (fake::script.onUpdateTexture)
        fake::script.onUpdateTexture(pixels, pitch);
    if (fake::script.copyUploads) {
        fake::lastUpload = fake::Copy(rect, pixels, pitch);
        // A flag decides, not an empty firstUpload, because an upload may itself have no pixels.
        if (!fake::copiedAny)
            fake::firstUpload = fake::lastUpload;
        fake::copiedAny = true;
    }
    return fake::Status("SDL_UpdateTexture");
}

void SDL_DestroyTexture(SDL_Texture* texture)
{
    fake::Record("SDL_DestroyTexture", Name(texture));
}

int SDL_RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src,
                   const SDL_Rect* dst)
{
    fake::Record("SDL_RenderCopy", Name(renderer), Name(texture), Name(src), Name(dst));
    return fake::Status("SDL_RenderCopy");
}

void SDL_Delay(Uint32 ms)
{
    fake::Record("SDL_Delay", ms);
}

int SDL_PollEvent(SDL_Event* event)
{
    fake::Record("SDL_PollEvent");
    // Each scripted event is handed out once, in order; then the queue reports empty.
    if (fake::script.events.empty())
        return 0;
    *event = fake::script.events.front();
    fake::script.events.pop_front();
    return 1;
}

Uint64 SDL_GetPerformanceCounter(void)
{
    fake::Record("SDL_GetPerformanceCounter");
    // Scripted time: it moves with the number of calls, not with the clock or SDL_Delay.
    return fake::Next(fake::script.counters);
}

Uint64 SDL_GetPerformanceFrequency(void)
{
    fake::Record("SDL_GetPerformanceFrequency");
    return fake::Next(fake::script.frequencies);
}

} // extern "C"
