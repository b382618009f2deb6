/*
 * Measures how far two bitmaps differ pixel by pixel, judges that against a tolerance, and can
 * paint or word the result. CompareImages and DifferenceImage share one per-pixel measure, and the
 * bitmap form of ImagesMatch runs CompareImages first, then passes its result to the other form.
 */
#include "engine/render/ImageCompare.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

namespace engine {
namespace {

// Pixels 10, 20, 30, 255 and 12, 20, 25, 255 differ by 2, 0, 5 and 0, so the result is 5.
int PixelDifference(const std::uint8_t* a, const std::uint8_t* b) {
    int worst = 0;
    for (int c = 0; c < 4; ++c) {
        worst = std::max(worst, std::abs(int{a[c]} - int{b[c]}));
    }
    return worst;
}

}  // namespace

ImageDifference CompareImages(const Bitmap& expected, const Bitmap& actual, int channelTolerance) {
    ImageDifference result;
    result.sameSize = expected.width == actual.width && expected.height == actual.height;
    if (!result.sameSize) {
        result.maxDifference = 255;
        result.meanDifference = 255.0;
        result.differentFraction = 1.0;
        return result;
    }
    long long total = 0;
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            const int d = PixelDifference(expected.at(x, y), actual.at(x, y));
            total += d;
            result.maxDifference = std::max(result.maxDifference, d);
            if (d > channelTolerance) {
                ++result.differentPixels;
            }
        }
    }
    result.pixels = expected.width * expected.height;
    const auto pixels = static_cast<double>(result.pixels);
    // Two bitmaps without pixels skip the division by zero and keep a mean and fraction of 0.
    if (pixels > 0.0) {
        result.meanDifference = static_cast<double>(total) / pixels;
        result.differentFraction = result.differentPixels / pixels;
    }
    return result;
}

bool ImagesMatch(const ImageDifference& difference, const ImageTolerance& tolerance) {
    // sameSize is tested on its own because an allowed fraction of 1 would otherwise let differing
    // sizes pass. With 4096 pixels and 0.01 allowed, 40 different pixels pass (0.0098) and 41 fail
    // (0.01001).
    return difference.sameSize && difference.differentFraction <= tolerance.maxDifferentFraction;
}

bool ImagesMatch(const Bitmap& expected, const Bitmap& actual, const ImageTolerance& tolerance) {
    return ImagesMatch(CompareImages(expected, actual, tolerance.channel), tolerance);
}

Bitmap DifferenceImage(const Bitmap& expected, const Bitmap& actual, int channelTolerance) {
    Bitmap result(std::max(expected.width, actual.width), std::max(expected.height, actual.height),
                  Color::black());
    for (int y = 0; y < result.height; ++y) {
        for (int x = 0; x < result.width; ++x) {
            const bool inBoth =
                x < expected.width && y < expected.height && x < actual.width && y < actual.height;
            const int d = inBoth ? PixelDifference(expected.at(x, y), actual.at(x, y)) : 255;
            if (d > channelTolerance) {
                // Red starts at 0.25 so that a small difference still shows against black: 51
                // gives 0.25 + 0.75 × 0.2 = 0.4, and 255 gives 1.
                result.SetPixel(x, y,
                                Color(0.25f + 0.75f * static_cast<float>(d) / 255.0f, 0.0f, 0.0f, 1.0f));
            }
        }
    }
    return result;
}

std::string Describe(const ImageDifference& difference, int channelTolerance) {
    if (!difference.sameSize) {
        return "the sizes differ";
    }
    return fmt::format("{} of {} pixels ({:.2f}%) differ by more than {}; largest difference {}, mean {:.2f}",
                       difference.differentPixels, difference.pixels, difference.differentFraction * 100.0,
                       channelTolerance, difference.maxDifference, difference.meanDifference);
}

}  // namespace engine
