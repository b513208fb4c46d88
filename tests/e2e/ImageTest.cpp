// The pixel checks every end-to-end test leans on: one that could not fail
// would let any picture pass.
#include "Image.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr std::uint32_t kGrey = 0x808080;

// 3x2, row by row.
Image Tiny(std::vector<std::uint32_t> pixels)
{
    // The caller must pass exactly six values; nothing here compares their number with the size.
    return Image{3, 2, std::move(pixels)};
}

// The top row is black, white, black and the bottom row all white: two black pixels and four
// white.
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
             // The greys are at indices 2 and 4. Both are counted, but only index 2 is described:
             // (2 % 3, 2 / 3) = (2, 0).
             return NonBlackAndWhite(Tiny({kBlack, kWhite, kGrey, kWhite, kGrey, kBlack}));
         },
         "2 pixel(s); the first at (2, 0) is 0x808080"},
        {"identical", [] { return Difference(kCross, kCross); }, ""},
        {"one pixel off",
         [] {
             // Only index 4 differs from kCross, which is column 1 of row 1.
             return Difference(Tiny({kBlack, kWhite, kBlack, kWhite, kBlack, kWhite}), kCross);
         },
         "1 pixel(s); the first at (1, 1) is 0x000000, expected 0xFFFFFF"},
        {"another size",
         [] {
             // The six pixels are the same, so only the size comparison can fail here.
             return Difference(Image{2, 3, kCross.pixels}, kCross);
         },
         "size 2x3, expected 3x2"},
        {"a part of the whole",
         [] {
             // Indices 3 and 4 are black where kCross is white, which passes as not drawn yet.
             return OutsideOf(Tiny({kBlack, kWhite, kBlack, kBlack, kBlack, kWhite}), kCross);
         },
         ""},
        {"lit outside the whole",
         [] {
             // Index 1 is white in both pictures, so only index 0 counts.
             return OutsideOf(Tiny({kWhite, kWhite, kBlack, kBlack, kBlack, kBlack}), kCross);
         },
         "1 pixel(s); the first at (0, 0) is 0xFFFFFF where the whole has 0x000000"},
        {"another colour inside the whole",
         [] {
             // Being lit where the whole is lit is not enough; the colour must match too.
             return OutsideOf(Tiny({kBlack, kGrey, kBlack, kBlack, kBlack, kBlack}), kCross);
         },
         "1 pixel(s); the first at (1, 0) is 0x808080 where the whole has 0xFFFFFF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.check(), c.expected) << c.name;
}

TEST(ImageTest, CountAndHashSeeEveryPixel)
{
    EXPECT_EQ(CountColor(kCross, kWhite), 4);
    EXPECT_EQ(CountColor(kCross, kBlack), 2);
    Image changed = kCross;
    // The last pixel was white, so a hash that stopped one pixel short would miss this change.
    changed.pixels.back() = kBlack;
    EXPECT_EQ(Hash(kCross), Hash(Image(kCross)));
    EXPECT_NE(Hash(changed), Hash(kCross));
    // The same pixels in another shape are another picture.
    EXPECT_NE(Hash(Image{2, 3, kCross.pixels}), Hash(kCross));
}

} // namespace
