// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "sdl/FakeSDL.h"
#include "sdl/TestScreen.h"
#include "gtest/Isolated.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// ---- Pixel operations on a plain buffer ----

TEST(CScreenBuffer, NewBufferIsTransparentBlackEverywhere)
{
    TestScreen screen(7, 5);
    EXPECT_EQ(screen.CountOf(0x00000000), 7 * 5);
}

// Seven by five holds 35 elements, so a fill that stops a row or column short lowers the count.
TEST(CScreenBuffer, ClearFillsEveryPixel)
{
    TestScreen screen(7, 5);
    // Transparent black comes second on purpose: a new buffer already holds it, so only after
    // another fill does it prove that Clear wrote anything.
    for (uint32_t word : {0xFF000000u, 0x00000000u, 0x80FF7F01u}) {
        screen->Clear(CColor(word));
        EXPECT_EQ(screen.CountOf(word), 7 * 5) << std::hex << word;
    }
}

TEST(CScreenBuffer, ClearWithABufferLeavesTheRendererAlone)
{
    TestScreen screen(7, 5);
    // The log's length is compared, so calls made while the screen was set up don't count.
    const size_t before = fake::Log().size();
    screen->Clear(CColor(0xFF000000));
    EXPECT_EQ(fake::Log().size(), before);
}

TEST(CScreenBuffer, OffsetIsRowMajorWithoutGaps)
{
    TestScreen screen(7, 5);
    EXPECT_EQ(screen->Offset(0, 0), 0);
    EXPECT_EQ(screen->Offset(1, 0), 1);
    EXPECT_EQ(screen->Offset(0, 1), 7);
    // Two full rows of 7 plus 3 make 17; multiplying by the height instead would give 13.
    EXPECT_EQ(screen->Offset(3, 2), 17);
    EXPECT_EQ(screen->Offset(6, 4), 7 * 5 - 1);
}

TEST(CScreenBuffer, SetPixelChangesExactlyOneElement)
{
    const struct {
        int x, y;
    } corners[] = {{0, 0}, {6, 0}, {0, 4}, {6, 4}, {3, 2}};
    for (const auto& at : corners) {
        // Each position gets a fresh buffer, so the 34 other elements must still be transparent
        // black and a second write shows up in the count.
        TestScreen screen(7, 5);
        screen->SetPixel(at.x, at.y, CColor(0x11223344));
        EXPECT_EQ(screen->GetPixel(at.x, at.y).Packed(), 0x11223344u);
        // Reading through the raw pointer as well ties SetPixel to Offset; GetPixel alone could
        // share a wrong index with it.
        EXPECT_EQ(screen->Pixels()[screen->Offset(at.x, at.y)].Packed(), 0x11223344u);
        EXPECT_EQ(screen.CountOf(0x00000000), 7 * 5 - 1) << at.x << "," << at.y;
    }
}

// ---- Call sequences at the SDL boundary ----

const Lines kInit = fake::InitCalls();
const std::string kCreateTexture = fake::CreateBufferCall();

TEST(CScreenCalls, InitStartsSdlThenWindowThenRenderer)
{
    fake::Reset();
    CScreen screen;
    screen.Init("Velmora 6", 640, 480);
    EXPECT_EQ(fake::Log(), kInit);
    EXPECT_EQ(screen.Width(), 640);
    EXPECT_EQ(screen.Height(), 480);
    // Init makes no pixel buffer; the pointer stays null until CreateBuffer.
    EXPECT_EQ(screen.Pixels(), nullptr);
}

TEST(CScreenCalls, WithoutABuffer)
{
    fake::Reset();
    CScreen screen;
    screen.Init("Velmora 6", 640, 480);
    // Four different channels, 0x12, 0x34, 0x56 and 0x78, appear in the log as 18, 52, 86 and 120,
    // so exchanged channels would show.
    screen.Clear(CColor(0x12, 0x34, 0x56, 0x78));
    screen.Present();
    screen.Close();
    Lines expected = kInit;
    expected.insert(expected.end(), {
                                        "SDL_SetRenderDrawColor(renderer, 18, 52, 86, 120)",
                                        "SDL_RenderClear(renderer)",
                                        "SDL_RenderPresent(renderer)",
                                        "SDL_DestroyRenderer(renderer)",
                                        "SDL_DestroyWindow(window)",
                                        "SDL_Quit()",
                                    });
    // Compared while the screen is still in scope, so the list covers the explicit Close and
    // nothing its destructor may do.
    EXPECT_EQ(fake::Log(), expected);
}

TEST(CScreenCalls, WithABuffer)
{
    fake::Reset();
    CScreen screen;
    const void* uploaded = nullptr;
    // The log writes any pixel pointer as "ptr", so the address has to be caught here to show that
    // the screen's own buffer is uploaded.
    fake::Current().onUpdateTexture = [&](const void* pixels, int) { uploaded = pixels; };
    screen.Init("Velmora 6", 640, 480);
    screen.CreateBuffer();
    ASSERT_NE(screen.Pixels(), nullptr);
    const void* buffer = screen.Pixels();
    screen.Present();
    EXPECT_EQ(uploaded, buffer);
    screen.Close();
    // The pitch is in bytes: 640 pixels of 4 bytes make 2560.
    Lines expected = kInit;
    expected.insert(expected.end(), {
                                        kCreateTexture,
                                        "SDL_UpdateTexture(texture, null, ptr, 2560)",
                                        "SDL_RenderCopy(renderer, texture, null, null)",
                                        "SDL_RenderPresent(renderer)",
                                        "SDL_DestroyTexture(texture)",
                                        "SDL_DestroyRenderer(renderer)",
                                        "SDL_DestroyWindow(window)",
                                        "SDL_Quit()",
                                    });
    EXPECT_EQ(fake::Log(), expected);
}

TEST(CScreenCalls, PresentUploadsEveryWordOfTheBufferAtAPitchOfItsWidth)
{
    TestScreen screen(3, 2);
    // Four different bytes in each word, alpha included, and no two alike.
    const std::vector<uint32_t> words = {0x00112233, 0xFF445566, 0x8899AABB,
                                         0x01234567, 0x89ABCDEF, 0xFEDCBA98};
    // Fills row by row: i = 4 lands at x 1, y 1. The upload must therefore list the words in the
    // order of the table.
    for (int i = 0; i < 6; ++i)
        screen->SetPixel(i % 3, i / 3, CColor(words[static_cast<size_t>(i)]));
    // Dropping the setup calls makes the upload the first entry in the log.
    fake::Reset();
    fake::Current().copyUploads = true;
    screen->Present();
    EXPECT_EQ(fake::Log().front(), "SDL_UpdateTexture(texture, null, ptr, 12)");
    EXPECT_EQ(fake::FirstUpload().width, 3);
    EXPECT_EQ(fake::FirstUpload().height, 2);
    EXPECT_EQ(fake::FirstUpload().pixels, words);
}

// The buffer must be gone before the texture is destroyed. The stand-in sees
// only the SDL calls, so the release is watched through the array allocator,
// replaced here by a malloc/free pair that notes when the watched block goes.
const void* watchedBuffer = nullptr;
bool bufferReleased = false;

} // namespace

// Replacement allocation functions must be global, so the unnamed namespace is closed around them;
// they serve every array allocation in this test program.
void* operator new[](std::size_t size)
{
    // malloc(0) may return null, which would look like a failed allocation, so an empty array asks
    // for one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete[](void* p) noexcept
{
    // While nothing is watched, watchedBuffer is null too; without the null check, deleting a null
    // array would set the flag.
    if (p != nullptr && p == watchedBuffer)
        bufferReleased = true;
    std::free(p);
}

// The compiler may call either form of delete[], so the sized one forwards and the release is
// noticed both ways.
void operator delete[](void* p, std::size_t) noexcept
{
    operator delete[](p);
}

namespace {

TEST(CScreenCalls, CloseReleasesTheBufferBeforeTheTexture)
{
    fake::Reset();
    CScreen screen;
    screen.Init("Velmora 6", 640, 480);
    screen.CreateBuffer();
    watchedBuffer = screen.Pixels();
    bufferReleased = false;
    bool releasedBeforeTexture = false;
    // Copies the flag at the moment the texture goes; a release after that comes too late to
    // count, and if no texture is destroyed the result stays false.
    fake::Current().onCall = [&](const std::string& line) {
        if (line.rfind("SDL_DestroyTexture", 0) == 0)
            releasedBeforeTexture = bufferReleased;
    };
    screen.Close();
    // Stops watching, since malloc may hand the same address to a later array.
    watchedBuffer = nullptr;
    EXPECT_TRUE(releasedBeforeTexture);
}

} // namespace
