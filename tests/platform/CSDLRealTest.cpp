// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// CSDL and CScreen against the real SDL on its dummy video driver.

#include "platform/CSDL.h"

#include "graphics/CScreen.h"
#include "sdl/DummyVideo.h"
#include "gtest/Isolated.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Start-up failures end the process, so they run inside RunIsolated and are judged by exit status
// and captured output. The other tests share a fixture that opens an 8x4 screen, looks up the
// window and renderer SDL holds for it, and compares SDL's own answers or pixels read back with
// what went through CScreen or sdl. Drawing tests must call Present before Shown.
TEST(RealSdlFailures, StartUpFailuresPrintOneLineAndExitWithStatusOne)
{
    const struct {
        const char* name;
        std::function<void()> setUp;
        const char* location;
    } cases[] = {
        {"unknown video driver", [] { SDL_setenv("SDL_VIDEODRIVER", "no-such-driver", 1); },
         "CSDL::Init"},
        {"no accelerated renderer", [] { UseDummyVideo(false); }, "CSDL::CreateRenderer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = RunIsolated([&] {
            // The environment has to be set before Init, because SDL picks its video driver while
            // video starts.
            c.setUp();
            CScreen screen;
            screen.Init("Velmora 6", 640, 480);
        });
        EXPECT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, "");
        // SDL's own text follows the location; it must be there and on the
        // same single line.
        const std::string prefix = std::string("Error in ") + c.location + " : ";
        EXPECT_EQ(outcome.out.rfind(prefix, 0), 0u) << outcome.out;
        // The 1 is for the line break, so at least one character of SDL's text is required.
        EXPECT_GT(outcome.out.size(), prefix.size() + 1) << outcome.out;
        // The first line break must also be the last character. Empty output would give npos on
        // both sides, but the size check above already fails then.
        EXPECT_EQ(outcome.out.find('\n'), outcome.out.size() - 1) << outcome.out;
    }
}

class RealSdl : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseDummyVideo();
        screen.Init("Velmora 6", 8, 4);
        // SDL numbers windows from 1 after video starts, so this finds the screen's window only
        // while it is the first one created.
        window = SDL_GetWindowFromID(1);
        ASSERT_NE(window, nullptr);
        renderer = SDL_GetRenderer(window);
        ASSERT_NE(renderer, nullptr);
    }
    void TearDown() override { screen.Close(); }

    // What the last present left on the render target, as 0xAARRGGBB words.
    std::vector<uint32_t> Shown()
    {
        // Here 8 * 4 is width times height in words; in the read below it is the pitch, 8 pixels
        // of 4 bytes.
        std::vector<uint32_t> words(8 * 4);
        EXPECT_EQ(
            SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, words.data(), 8 * 4),
            0)
            << SDL_GetError();
        return words;
    }

    CScreen screen;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST_F(RealSdl, WindowHasTheTitleSizeAndFlags)
{
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Velmora 6");
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE, 0u);
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN, 0u);
}

TEST_F(RealSdl, ClearWithoutABufferPaintsTheTarget)
{
    screen.Clear(CColor(0x12, 0x34, 0x56, 0xFF));
    screen.Present();
    for (uint32_t word : Shown())
        EXPECT_EQ(word & 0xFFFFFF, 0x123456u);
}

TEST_F(RealSdl, BufferIsCopiedUnblendedOverTheWholeTarget)
{
    // Paint the target first: a fresh buffer is transparent black, and it must
    // replace the red rather than blend over it.
    screen.Clear(CColor(255, 0, 0, 255));
    screen.Present();
    screen.CreateBuffer();
    screen.SetPixel(2, 1, CColor(0x00FFFFFF)); // white with alpha 0
    screen.Present();
    const std::vector<uint32_t> shown = Shown();
    // Pixel (2, 1) is word 1 * 8 + 2 = 10. With blending, its alpha of 0 would have left the red
    // showing.
    for (int i = 0; i < 8 * 4; ++i)
        EXPECT_EQ(shown[i] & 0xFFFFFF, i == 1 * 8 + 2 ? 0xFFFFFFu : 0x000000u) << i;
}

TEST_F(RealSdl, PollEventReportsAnEmptyQueueAndThenAPushedEvent)
{
    SDL_Event event;
    // Opening the window may have queued events, which would otherwise be taken for the pushed
    // one.
    while (sdl.PollEvent(&event) == 1) {
    }
    EXPECT_EQ(sdl.PollEvent(&event), 0);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_EQ(sdl.PollEvent(&event), 1);
    EXPECT_EQ(event.type, static_cast<Uint32>(SDL_QUIT));
}

TEST_F(RealSdl, PerformanceCounterAndFrequencyComeStraightFromSdl)
{
    EXPECT_EQ(sdl.GetPerformanceFrequency(), SDL_GetPerformanceFrequency());
    // Two direct readings bracket the wrapper's; equal values are allowed because the counter may
    // not advance between calls.
    const Uint64 before = SDL_GetPerformanceCounter();
    const Uint64 ours = sdl.GetPerformanceCounter();
    const Uint64 after = SDL_GetPerformanceCounter();
    EXPECT_LE(before, ours);
    EXPECT_LE(ours, after);
}

} // namespace
