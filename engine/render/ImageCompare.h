#pragma once

#include <string>

#include "engine/render/Bitmap.h"

namespace engine {

// How two pictures of the same size differ, for golden-image tests. The measure: each pixel's
// difference is the largest of its four channel differences (0 ... 255); a pixel counts as different
// when that exceeds the tolerance. Two renderings of one scene on different rasterisers differ by a
// little everywhere along edges and by much in few places; the tolerance absorbs the first, the
// allowed fraction of different pixels the second.
struct ImageDifference {
    bool sameSize = false;
    int maxDifference = 0;           // the largest pixel difference
    double meanDifference = 0.0;     // the mean pixel difference
    double differentFraction = 0.0;  // of pixels beyond the tolerance, 0 ... 1
    int differentPixels = 0;
    int pixels = 0;
};

struct ImageTolerance {
    int channel = 8;                     // a pixel difference up to this is equal
    double maxDifferentFraction = 0.01;  // at most this share of pixels may differ beyond it
};

ImageDifference CompareImages(const Bitmap& expected, const Bitmap& actual, int channelTolerance);

// True when the sizes agree and the different pixels are within the allowed fraction.
bool ImagesMatch(const ImageDifference& difference, const ImageTolerance& tolerance);
bool ImagesMatch(const Bitmap& expected, const Bitmap& actual, const ImageTolerance& tolerance);

// A picture of where they differ: black where equal within the tolerance, red scaled by the difference
// elsewhere (the larger size when they differ in size, missing pixels counting as fully different).
Bitmap DifferenceImage(const Bitmap& expected, const Bitmap& actual, int channelTolerance);

// "12 of 4096 pixels (0.29%) differ by more than 8; largest difference 40, mean 0.6".
std::string Describe(const ImageDifference& difference, int channelTolerance);

}  // namespace engine
