#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/FontSource.h"
#include "engine/render/Texture.h"

namespace engine {

// A glyph placed for drawing: its rectangle in pixels (x from the text's start, y up from the first
// line's baseline) and where it lies in the atlas (texture coordinates, v up).
struct GlyphQuad {
    Rect rect;
    Rect uv;
};

// One font at one pixel size: measures texts and keeps each glyph it has drawn in an atlas texture, so a
// text that changes every frame draws from the atlas without rasterising again. Texts are UTF-8 (bytes
// that are not become U+FFFD); '\n' starts a new line. A glyph the font lacks is drawn as its '?'.
class FontFace {
public:
    FontFace(std::unique_ptr<FontSource> source, std::string file, int pixelSize);

    const std::string& file() const { return file_; }
    int pixelSize() const { return pixelSize_; }
    const FontPixelMetrics& metrics() const { return metrics_; }

    // The widest line's advance and the lines' height (line count × line skip), in pixels. Rasterises
    // nothing.
    Vector2 Measure(std::string_view text);
    // The quads of the text's visible glyphs, replacing quads' contents (its capacity is reused).
    void Layout(std::string_view text, std::vector<GlyphQuad>& quads);

    // White glyphs with their coverage in alpha; it grows its contents as texts need new glyphs. Made
    // on first use: a face that only measures (a best-fit text trying sizes) keeps no atlas. It starts
    // small for the size and doubles its side when a new glyph finds no room, up to 4096 pixels; the
    // glyphs keep their pixels, but texture coordinates from before a growth are stale (the texture's
    // width tells), so keep a layout's quads only as long as the atlas keeps its size.
    const std::shared_ptr<Texture>& atlas() const;
    // How many glyphs were rasterised so far.
    int rasterizedGlyphs() const { return rasterized_; }

private:
    struct Glyph {
        GlyphMetrics metrics;
        bool present = false;
        bool rasterized = false;
        bool visible = false;
        int atlasX = 0, atlasY = 0, width = 0, height = 0;  // its pixels in the atlas
        int offsetX = 0, offsetTop = 0;  // the pixels' top left from the pen, y up from the baseline
    };
    Glyph& Find(char32_t codePoint);
    void Rasterize(char32_t codePoint, Glyph& glyph);
    // Doubles the atlas's side, keeping its pixels; false at the largest side.
    bool GrowAtlas();
    template <class Visit>
    void Walk(std::string_view text, Visit&& visit);

    std::unique_ptr<FontSource> source_;
    std::string file_;
    int pixelSize_;
    FontPixelMetrics metrics_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    mutable std::shared_ptr<Texture> atlas_;
    Bitmap scratch_;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;
    int rasterized_ = 0;
    bool fullReported_ = false;
};

}  // namespace engine
