/*
 * Checks the comparison of a rendered image with an expected one: CompareImages gathers the
 * figures, ImagesMatch holds them against limits, and Describe and DifferenceImage present them.
 * Images of unequal size are a mismatch of their own kind.
 */
#include <gtest/gtest.h>

#include "engine/render/ImageCompare.h"

namespace engine {
namespace {

TEST(ImageCompare, CountsPixelsBeyondTheToleranceByTheirLargestChannel) {
    const Bitmap expected(10, 10, Color::gray());
    Bitmap actual = expected;
    actual.at(0, 0)[2] = static_cast<std::uint8_t>(actual.at(0, 0)[2] + 20);  // one pixel, blue +20
    actual.at(5, 5)[0] = static_cast<std::uint8_t>(actual.at(5, 5)[0] + 5);   // within the tolerance
    const ImageDifference d = CompareImages(expected, actual, 8);
    EXPECT_TRUE(d.sameSize);
    EXPECT_EQ(d.differentPixels, 1);
    EXPECT_EQ(d.maxDifference, 20);
    EXPECT_DOUBLE_EQ(d.differentFraction, 0.01);
    // The mean also counts differences within the tolerance: (20 + 5) / 100 pixels.
    EXPECT_NEAR(d.meanDifference, 0.25, 1e-9);
    EXPECT_TRUE(ImagesMatch(d, {8, 0.01}));
    EXPECT_FALSE(ImagesMatch(d, {8, 0.005}));
    // A difference equal to the tolerance still passes, so no pixel counts.
    EXPECT_TRUE(ImagesMatch(expected, actual, {20, 0.0}));
    EXPECT_EQ(Describe(d, 8),
              "1 of 100 pixels (1.00%) differ by more than 8; largest difference 20, mean 0.25");
}

TEST(ImageCompare, ImagesOfDifferentSizesNeverMatch) {
    const ImageDifference d = CompareImages(Bitmap(4, 4), Bitmap(4, 5), 255);
    EXPECT_FALSE(d.sameSize);
    // These limits would accept any pixel difference, so only the size can fail the match.
    EXPECT_FALSE(ImagesMatch(d, {255, 1.0}));
    const Bitmap diff = DifferenceImage(Bitmap(4, 4), Bitmap(4, 5), 8);
    EXPECT_EQ(diff.height, 5);
    // Row 4 exists in one image only and is marked red.
    EXPECT_GT(diff.GetPixel(0, 4).r, 0.9f);
    EXPECT_EQ(diff.GetPixel(0, 0), Color::black());
}

}  // namespace
}  // namespace engine
