// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "figure/PictureAssertions.h"

#include <map>
#include <string>

namespace e2e {
namespace {

// The running test's full name, with a count after the first picture set
// that it keeps, so that a second failure in one test does not overwrite the
// first one's pictures.
std::string PicturesName()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = test != nullptr
                                 ? std::string(test->test_suite_name()) + "." + test->name()
                                 : std::string("outside-a-test");
    static std::map<std::string, int> kept;
    const int n = ++kept[name];
    return n == 1 ? name : name + "." + std::to_string(n);
}

} // namespace

::testing::AssertionResult SamePicture(const Image& captured, const Image& expected)
{
    const std::string difference = Difference(captured, expected);
    if (difference.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pictures differ: " << difference
           << KeepPictures(FailedPicturesFolder(), PicturesName(), captured, expected,
                           MarkDifferences(captured, expected));
}

::testing::AssertionResult LiesWithin(const Image& part, const Image& whole)
{
    const std::string outside = OutsideOf(part, whole);
    if (outside.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "lit outside the expected picture: " << outside
                                         << KeepPictures(FailedPicturesFolder(), PicturesName(),
                                                         part, whole, MarkOutside(part, whole));
}

} // namespace e2e
