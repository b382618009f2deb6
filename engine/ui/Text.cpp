/*
 * Caches a text's layout and turns it into draw items. Setters that affect measuring set dirty_,
 * Rebuild lays the text out again when that flag, the box or the raster scale calls for it, and
 * Populate emits one item per non-empty line. Rebuild has to run between a text change and
 * Populate, because lines_ holds offsets into text_. Alignment and clipping are applied only in
 * Populate, so changing them needs no new layout.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/ui/DrawList.h"

namespace engine {

void Text::text(std::string value) {
    if (value != text_) {
        // Assigning keeps the capacity: a label whose text changes every frame stops allocating.
        text_.assign(value);
        dirty_ = true;
    }
}

void Text::font(std::optional<Font> value) {
    Change(font_, std::move(value));
}

int Text::requestedFontSize() const {
    if (fontSize_ > 0) {
        return fontSize_;
    }
    return font_ && font_->size > 0 ? font_->size : kDefaultFontSize;
}

// The order is not checked here; LayoutText copes with a minimum above the maximum.
void Text::SetBestFitRange(int minSize, int maxSize) {
    Change(minSize_, minSize);
    Change(maxSize_, maxSize);
}

bool Text::Rebuild(TextMeasurer& measurer, Vector2 boxSize, float rasterScale) {
    if (!dirty_ && boxSize == laidOutBox_ && rasterScale == laidOutScale_) {
        return false;
    }
    TextLayoutSettings settings;
    settings.font = font_ ? &*font_ : nullptr;
    settings.fontSize = requestedFontSize();
    settings.wrap = wrap_;
    settings.bestFit = bestFit_;
    settings.minSize = minSize_;
    settings.maxSize = maxSize_;
    settings.lineSpacing = lineSpacing_;
    LayoutText(measurer, text_, settings, boxSize, rasterScale, lines_, layout_);
    laidOutBox_ = boxSize;
    laidOutScale_ = rasterScale;
    dirty_ = false;
    return true;
}

void Text::Populate(DrawList& out, const GraphicDrawContext& context) const {
    // A pixelSize of 0 means that no layout has run yet.
    if (text_.empty() || layout_.pixelSize <= 0) {
        return;
    }
    // Lines are placed in the unscaled box, then mapped onto the drawn rect.
    const Vector2 toDraw = context.elementScale * context.unitsToDraw;
    const Rect box(0.0f, 0.0f, laidOutBox_.x, laidOutBox_.y);
    // Rasterised at the element's scale, so that a shrinking label stays sharp.
    const float scaledSize = static_cast<float>(layout_.pixelSize) * std::abs(context.elementScale.y);
    const int pixelSize = std::max(1, static_cast<int>(std::lround(scaledSize)));
    DrawItem item;
    item.kind = DrawItemKind::Text;
    item.color = context.color;
    item.grayscale = context.grayscale;
    item.font = font_ ? &*font_ : nullptr;
    item.pixelSize = pixelSize;
    // Makes up for rounding the pixel size: 20 pixels at element scale 0.52 is 10.4, rasterised at
    // 10, so each pixel is drawn 1.04 times as large and the line keeps its exact length.
    item.unitsPerPixel =
        context.unitsToDraw / context.rasterScale * scaledSize / static_cast<float>(pixelSize);
    item.clip = clip_ ? context.rect : context.canvasRect;
    const std::string_view all = text_;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const TextLine& line = lines_[i];
        if (line.length == 0) {
            continue;
        }
        const Vector2 origin = LineOrigin(layout_, lines_, i, box, alignment_, lineSpacing_);
        item.origin = context.rect.min() + Scale(origin, toDraw);
        item.text = all.substr(line.begin, line.length);
        out.Add(item);
    }
}

}  // namespace engine
