#pragma once

#include <string_view>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/ui/TextMeasurer.h"

namespace engine {

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// What decides how a text is set in its box.
struct TextLayoutSettings {
    const Font* font = nullptr;
    int fontSize = 32;     // canvas units
    bool wrap = false;     // break lines at the box's width
    bool bestFit = false;  // the largest size in minSize ... maxSize at which the text fits
    int minSize = 10;
    int maxSize = 40;
    float lineSpacing = 1.0f;  // times the font's line height
};

// How a text came out. Sizes in canvas units unless named pixels.
struct TextLayoutResult {
    int fontSize = 0;   // after best fit
    int pixelSize = 0;  // the size measured and rasterised at
    float unitsPerPixel = 1.0f;
    FontMetrics metrics;       // pixels
    Vector2 contentSize;       // the widest line by the block's height
    bool overflowing = false;  // wider or taller than the box
};

// Sets a text for a box of the given size: the lines (in pixels, at result.pixelSize) and the
// result. rasterScale is pixels per canvas unit; the pixel size is the font size times it, rounded.
// Best fit searches the sizes by halving, so it costs a few measurements per size tried.
void LayoutText(TextMeasurer& measurer, std::string_view text, const TextLayoutSettings& settings,
                Vector2 boxSize, float rasterScale, std::vector<TextLine>& lines, TextLayoutResult& result);

// The left end of line `index`'s baseline, in the box's space, for the alignment.
Vector2 LineOrigin(const TextLayoutResult& result, const std::vector<TextLine>& lines, std::size_t index,
                   const Rect& box, TextAlignment alignment, float lineSpacing);

}  // namespace engine
