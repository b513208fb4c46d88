// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

// The pixel checks every end-to-end test leans on: one that could not fail
// would let any picture pass.
#include "figure/Image.h"
#include "process/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>

namespace {

constexpr std::uint32_t kGrey = 0x808080;

// 3x2, row by row.
Image Tiny(std::vector<std::uint32_t> pixels)
{
    return Image{3, 2, std::move(pixels)};
}

const Image kCross = Tiny({kBlack, kWhite, kBlack, kWhite, kWhite, kWhite});

TEST(ImageTest, ChecksNameTheFirstOffendingPixel)
{
    const struct {
        const char* name;
        std::function<std::string()> check;
        std::string expected;
    } cases[] = {
        {"black and white only", [] { return NonBlackAndWhite(kCross); }, ""},
        {"a grey pixel",
         [] {
             return NonBlackAndWhite(Tiny({kBlack, kWhite, kGrey, kWhite, kGrey, kBlack}));
         },
         "2 pixel(s); the first at (2, 0) is 0x808080"},
        {"identical", [] { return Difference(kCross, kCross); }, ""},
        {"one pixel off",
         [] {
             return Difference(Tiny({kBlack, kWhite, kBlack, kWhite, kBlack, kWhite}), kCross);
         },
         "1 pixel(s); the first at (1, 1) is 0x000000, expected 0xFFFFFF"},
        {"another size",
         [] {
             return Difference(Image{2, 3, kCross.pixels}, kCross);
         },
         "size 2x3, expected 3x2"},
        {"a part of the whole",
         [] {
             return OutsideOf(Tiny({kBlack, kWhite, kBlack, kBlack, kBlack, kWhite}), kCross);
         },
         ""},
        {"lit outside the whole",
         [] {
             return OutsideOf(Tiny({kWhite, kWhite, kBlack, kBlack, kBlack, kBlack}), kCross);
         },
         "1 pixel(s); the first at (0, 0) is 0xFFFFFF, the whole's 0x000000"},
        {"another colour inside the whole",
         [] {
             return OutsideOf(Tiny({kBlack, kGrey, kBlack, kBlack, kBlack, kBlack}), kCross);
         },
         "1 pixel(s); the first at (1, 0) is 0x808080, the whole's 0xFFFFFF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.check(), c.expected) << c.name;
}

TEST(ImageTest, CountAndHashSeeEveryPixel)
{
    EXPECT_EQ(CountColor(kCross, kWhite), 4);
    EXPECT_EQ(CountColor(kCross, kBlack), 2);
    Image changed = kCross;
    changed.pixels.back() = kBlack;
    EXPECT_EQ(Hash(kCross), Hash(Image(kCross)));
    EXPECT_NE(Hash(changed), Hash(kCross));
    // The same pixels in another shape are another picture.
    EXPECT_NE(Hash(Image{2, 3, kCross.pixels}), Hash(kCross));
}

// A window found in a whole screen's picture: the wrong place, or a near
// match taken for the window, would pass a picture that is not the figure.
TEST(ImageTest, FindsAPictureWhereverItLiesAndOnlyWhereAllOfItMatches)
{
    // 5x4 screens, the cross (3x2) somewhere in them.
    const auto screen = [](std::vector<std::uint32_t> pixels) {
        return Image{5, 4, std::move(pixels)};
    };
    const std::uint32_t B = kBlack, W = kWhite, G = kGrey;
    const struct {
        const char* name;
        Image whole;
        std::optional<Place> expected;
    } cases[] = {
        {"top left", screen({B, W, B, G, G, W, W, W, G, G, G, G, G, G, G, G, G, G, G, G}),
         Place{0, 0}},
        {"bottom right", screen({G, G, G, G, G, G, G, G, G, G, G, G, B, W, B, G, G, W, W, W}),
         Place{2, 2}},
        // The cross's first white pixel lines up twice before, the rest does not.
        {"after a near match", screen({G, W, G, G, G, W, W, B, G, G, G, B, W, B, G, G, W, W, W, G}),
         Place{1, 2}},
        {"one pixel off", screen({B, W, B, G, G, W, B, W, G, G, G, G, G, G, G, G, G, G, G, G}),
         std::nullopt},
        {"cut by the edge", screen({G, G, G, B, W, G, G, G, W, W, G, G, G, G, G, G, G, G, G, G}),
         std::nullopt},
        {"larger than the whole", Image{2, 2, {B, W, W, W}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Place> found = FindPicture(c.whole, kCross);
        ASSERT_EQ(found.has_value(), c.expected.has_value());
        if (found) {
            EXPECT_EQ(found->x, c.expected->x);
            EXPECT_EQ(found->y, c.expected->y);
            EXPECT_EQ(Crop(c.whole, *found, 3, 2).pixels, kCross.pixels);
        }
    }
}

// What a failed check leaves for a person to look at: a wrong mark would
// send them to the wrong pixel.
TEST(ImageTest, MarksShowTheExpectedPictureDimmedAndEveryOffendingPixelRed)
{
    constexpr std::uint32_t kDim = 0x3F3F3F; // white at a quarter
    const struct {
        const char* name;
        Image marks;
        Image expected;
    } cases[] = {
        {"identical", MarkDifferences(kCross, kCross),
         Tiny({kBlack, kDim, kBlack, kDim, kDim, kDim})},
        {"two pixels off",
         MarkDifferences(Tiny({kBlack, kWhite, kWhite, kWhite, kBlack, kWhite}), kCross),
         Tiny({kBlack, kDim, kRed, kDim, kRed, kDim})},
        {"grey dims too",
         MarkDifferences(Tiny({kGrey, kBlack, kBlack, kBlack, kBlack, kBlack}),
                         Tiny({kGrey, kBlack, kBlack, kBlack, kBlack, kBlack})),
         Tiny({0x202020, kBlack, kBlack, kBlack, kBlack, kBlack})},
        // Only what is lit outside the whole: unlit pixels are no fault.
        {"lit outside the whole",
         MarkOutside(Tiny({kWhite, kWhite, kBlack, kBlack, kBlack, kGrey}), kCross),
         Tiny({kRed, kDim, kBlack, kDim, kDim, kRed})},
        // 2x3 over 3x2: the marks cover 3x3; a pixel only one of them has is
        // red, and so is (0, 1), black against white.
        {"another size", MarkDifferences(Image{2, 3, kCross.pixels}, kCross),
         Image{3, 3, {kBlack, kDim, kRed, kRed, kDim, kRed, kRed, kRed, kRed}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.marks.width, c.expected.width);
        EXPECT_EQ(c.marks.height, c.expected.height);
        EXPECT_EQ(c.marks.pixels, c.expected.pixels);
    }
}

TEST(ImageTest, KeptPicturesReadBackAsTheyWereAndAreNamedInTheMessage)
{
    TempDir dir;
    const std::string folder = dir.Path("failed");
    const Image captured = Tiny({kRed, kWhite, kBlack, kGrey, 0x123456, kWhite});
    const Image marks = MarkDifferences(captured, kCross);
    const std::string message = KeepPictures(folder, "Suite/Case.Name/1", captured, kCross, marks);

    const struct {
        const char* what;
        const Image& image;
    } kept[] = {{"captured", captured}, {"expected", kCross}, {"differences", marks}};
    for (const auto& k : kept) {
        SCOPED_TRACE(k.what);
        const std::string path = folder + "/Suite_Case.Name_1-" + k.what + ".bmp";
        EXPECT_NE(message.find(std::string(k.what) + ": " + path), std::string::npos) << message;
        ASSERT_TRUE(std::filesystem::exists(path)) << message;
        const Image read = LoadBmp(path);
        EXPECT_EQ(read.width, k.image.width);
        EXPECT_EQ(read.height, k.image.height);
        EXPECT_EQ(read.pixels, k.image.pixels);
    }
}

TEST(ImageTest, PicturesThatCannotBeKeptAreNamedWithTheReason)
{
    TempDir dir;
    // A file where the folder should be.
    const std::string blocked = dir.Path("file");
    std::FILE* file = std::fopen(blocked.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    const std::string message = KeepPictures(blocked, "name", kCross, kCross, kCross);
    for (const char* what :
         {"captured: not kept: ", "expected: not kept: ", "differences: not kept: "})
        EXPECT_NE(message.find(what), std::string::npos) << message;
}

} // namespace
