/*
 * Sets a text in a box and places its lines. LayoutText picks the font size, either the requested
 * one or the result of a best-fit search, and LayoutAtSize does the measuring for one size.
 * Measuring happens in pixels, while sizes in the result are converted back to canvas units by
 * unitsPerPixel. LineOrigin later turns that result and an alignment into a baseline position for
 * each line.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A tolerance for comparing sizes computed in pixels with sizes in canvas units.
constexpr float kFitSlack = 0.01f;

// Overwrites lines and result on each call, so after several calls they describe the last size
// tried.
void LayoutAtSize(TextMeasurer& measurer, std::string_view text, const TextLayoutSettings& settings,
                  int fontSize, Vector2 boxSize, float rasterScale, std::vector<TextLine>& lines,
                  TextLayoutResult& result) {
    const int pixelSize =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize) * rasterScale)));
    const float unitsPerPixel = 1.0f / rasterScale;
    // The box width in pixels, widened by a hair so that float rounding does not break a line that
    // fits exactly.
    const float maxWidth = settings.wrap ? std::max(boxSize.x, 0.0f) * rasterScale * (1.0f + 1e-5f) : 0.0f;
    // A box of no width still wraps word by word rather than not at all.
    measurer.BreakLines(text, settings.font, pixelSize, settings.wrap ? std::max(maxWidth, 1e-3f) : 0.0f,
                        lines);
    const FontMetrics metrics = measurer.Metrics(settings.font, pixelSize);
    float widest = 0.0f;
    for (const TextLine& line : lines) {
        widest = std::max(widest, line.width);
    }
    const auto count = static_cast<float>(lines.size());
    // The last line adds no line gap: ascent 8, descent 2, line height 12 and three lines at
    // spacing 1 give 10 + 2 * 12 = 34 pixels.
    const float height =
        metrics.ascent + metrics.descent + (count - 1.0f) * metrics.lineHeight * settings.lineSpacing;
    result.fontSize = fontSize;
    result.pixelSize = pixelSize;
    result.unitsPerPixel = unitsPerPixel;
    result.metrics = metrics;
    result.contentSize = {widest * unitsPerPixel, std::max(height, 0.0f) * unitsPerPixel};
    result.overflowing =
        result.contentSize.x > boxSize.x + kFitSlack || result.contentSize.y > boxSize.y + kFitSlack;
}

}  // namespace

void LayoutText(TextMeasurer& measurer, std::string_view text, const TextLayoutSettings& settings,
                Vector2 boxSize, float rasterScale, std::vector<TextLine>& lines, TextLayoutResult& result) {
    // Written as a negated comparison so that NaN is caught along with zero and negatives; the
    // scale is a divisor further on.
    if (!(rasterScale > 0.0f) || !std::isfinite(rasterScale)) {
        rasterScale = 1.0f;
    }
    if (!settings.bestFit) {
        LayoutAtSize(measurer, text, settings, std::max(1, settings.fontSize), boxSize, rasterScale, lines,
                     result);
        return;
    }
    // A reversed range collapses to its smaller end: minSize 40 with maxSize 10 tries only 10.
    int low = std::max(1, std::min(settings.minSize, settings.maxSize));
    int high = std::max(low, settings.maxSize);
    // The largest fitting size: fitting is monotonic in the size for greedy breaking.
    int best = low;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        LayoutAtSize(measurer, text, settings, middle, boxSize, rasterScale, lines, result);
        if (!result.overflowing) {
            best = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    // The last size tried need not be the best. If 27 is the largest fit in 10 to 40, the search
    // tries 25, 33, 29, 27 and 28, so 27 is laid out again. When nothing fits, the smallest size
    // stays and the result remains overflowing.
    if (result.fontSize != best) {
        LayoutAtSize(measurer, text, settings, best, boxSize, rasterScale, lines, result);
    }
}

Vector2 LineOrigin(const TextLayoutResult& result, const std::vector<TextLine>& lines, std::size_t index,
                   const Rect& box, TextAlignment alignment, float lineSpacing) {
    // Relies on the enum listing three columns per row: MiddleRight is 5, giving column 2 and row
    // 1.
    const int a = static_cast<int>(alignment);
    const int column = a % 3;  // left, centre, right
    const int row = a / 3;     // upper, middle, lower
    const float k = result.unitsPerPixel;
    const float blockHeight = result.contentSize.y;
    float top = box.yMax();
    if (row == 1) {
        // y grows upward, so this is the block's top edge: a block of 40 in a box of 100 at y 0
        // starts at 70, leaving 30 on either side.
        top = box.y + (box.height + blockHeight) * 0.5f;
    } else if (row == 2) {
        top = box.y + blockHeight;
    }
    const float baseline = top - result.metrics.ascent * k -
                           static_cast<float>(index) * result.metrics.lineHeight * lineSpacing * k;
    const float width = index < lines.size() ? lines[index].width * k : 0.0f;
    float x = box.x;
    if (column == 1) {
        x = box.x + (box.width - width) * 0.5f;
    } else if (column == 2) {
        x = box.xMax() - width;
    }
    return {x, baseline};
}

}  // namespace engine
