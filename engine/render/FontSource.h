#pragma once

#include <memory>
#include <string>

#include "engine/render/Bitmap.h"

namespace engine {

// Pixel metrics of a font at one size; y up from the baseline.
struct FontPixelMetrics {
    int ascent = 0;    // top of the tallest glyph above the baseline
    int descent = 0;   // bottom of the lowest glyph, negative below the baseline
    int lineSkip = 0;  // baseline to baseline
};

// One glyph's box and advance in pixels, y up from the baseline, x from the pen.
struct GlyphMetrics {
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
    int advance = 0;
};

// A font file opened at one pixel size: what the text layout asks a rasteriser (SDL2_ttf in the SDL
// back end). Needs no window.
class FontSource {
public:
    virtual ~FontSource() = default;
    virtual FontPixelMetrics metrics() const = 0;
    // False when the font has no glyph for the code point.
    virtual bool GetGlyph(char32_t codePoint, GlyphMetrics& metrics) const = 0;
    // Extra advance in pixels between the two glyphs (usually 0 or negative).
    virtual int Kerning(char32_t left, char32_t right) const = 0;
    // Draws the glyph white, its coverage in alpha, into image, and says where the image's top left
    // pixel lies: left pixels right of the pen (negative: left of it), top pixels above the baseline.
    // False when it cannot.
    virtual bool Render(char32_t codePoint, Bitmap& image, int& left, int& top) const = 0;
};

// Opens font files. On failure returns null and says why in error.
class FontLoader {
public:
    virtual ~FontLoader() = default;
    virtual std::unique_ptr<FontSource> Open(const std::string& file, int pixelSize, std::string& error) = 0;
};

}  // namespace engine
