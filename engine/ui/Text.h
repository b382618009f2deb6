#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"
#include "engine/util/SharedString.h"

namespace engine {

// A text element: what a label shows, in which font, size and colour, and how it sits in its
// rect. Renderers draw the texts of enabled components on active objects; without a font they use
// their default one.
//
// The size is fontSize when set, else the font's own size, else kDefaultFontSize. With wrap the
// lines break at the rect's width; with bestFit the size is the largest of minSize ... maxSize at
// which the text fits the rect. With clip the renderer keeps only what lies inside the rect;
// either way overflowing() tells whether the text is larger than its rect, measured by the UI's
// text-measuring service when the layout pass runs (and again only when the text, its settings
// or its rect's size change).
class Text : public Graphic {
public:
    static constexpr int kDefaultFontSize = 32;

    Text() : Graphic(Color::black()) {}
    explicit Text(std::string text) : Graphic(Color::black()), text_(std::move(text)) {}

    const std::string& text() const { return text_; }
    // Copies the text only when it differs from the one shown: an unchanged text is not laid out again.
    void text(std::string_view value);

    const std::optional<Font>& font() const { return font_; }
    void font(std::optional<Font> value);

    // 0: the font's size.
    int fontSize() const { return fontSize_; }
    void fontSize(int value) { Change(fontSize_, value); }
    // The size asked for before best fit.
    int requestedFontSize() const;
    TextAlignment alignment() const { return alignment_; }
    void alignment(TextAlignment value) { alignment_ = value; }
    bool wrap() const { return wrap_; }
    void wrap(bool value) { Change(wrap_, value); }
    bool clip() const { return clip_; }
    void clip(bool value) { clip_ = value; }
    bool bestFit() const { return bestFit_; }
    void bestFit(bool value) { Change(bestFit_, value); }
    int bestFitMinSize() const { return minSize_; }
    int bestFitMaxSize() const { return maxSize_; }
    void SetBestFitRange(int minSize, int maxSize);
    float lineSpacing() const { return lineSpacing_; }
    void lineSpacing(float value) { Change(lineSpacing_, value); }
    // The localization key the layout gave this text, for the code that keeps it translated.
    const SharedString& localizationKey() const { return localizationKey_; }
    void localizationKey(SharedString value) { localizationKey_ = std::move(value); }

    // --- results of the last layout pass ---
    const TextLayoutResult& layout() const { return layout_; }
    const std::vector<TextLine>& lines() const { return lines_; }
    bool overflowing() const { return layout_.overflowing; }
    // The size used after best fit.
    int usedFontSize() const { return layout_.fontSize; }

    // Sets the text for a box (canvas units) at a raster scale, unless nothing changed since the
    // last time. Returns whether it measured.
    bool Rebuild(TextMeasurer& measurer, Vector2 boxSize, float rasterScale);

    void Populate(DrawList& out, const GraphicDrawContext& context) const override;

private:
    template <class T>
    void Change(T& field, T value) {
        if (!(field == value)) {
            field = std::move(value);
            dirty_ = true;
        }
    }

    std::string text_;
    std::optional<Font> font_;
    int fontSize_ = 0;
    TextAlignment alignment_ = TextAlignment::UpperLeft;
    bool wrap_ = false;
    bool clip_ = false;
    bool bestFit_ = false;
    int minSize_ = 10;
    int maxSize_ = 40;
    float lineSpacing_ = 1.0f;
    SharedString localizationKey_;

    std::vector<TextLine> lines_;
    TextLayoutResult layout_;
    Vector2 laidOutBox_ = {-1.0f, -1.0f};
    float laidOutScale_ = 0.0f;
    bool dirty_ = true;
};

}  // namespace engine
