/*
 * Opens font files with SDL2_ttf and answers for single glyphs: metrics, kerning and a white
 * picture of the glyph. The loader keeps no state of its own; a font it returns owns its TTF_Font
 * and one count on the library. That count is taken before the font opens and dropped after it
 * closes, so the library outlives the font.
 */
#include "engine/backend/sdl/SdlFonts.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace engine {
namespace {

// TTF_Init and TTF_Quit count their calls; one per open font keeps the library up while any is.
class TtfUse {
public:
    // Remembers whether the start worked, so that only a successful TTF_Init is paired with a
    // TTF_Quit.
    TtfUse() : ok_(TTF_Init() == 0) {}
    ~TtfUse() {
        if (ok_) {
            TTF_Quit();
        }
    }
    // A copy would call TTF_Quit twice for one TTF_Init.
    TtfUse(const TtfUse&) = delete;
    TtfUse& operator=(const TtfUse&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

class SdlFontSource final : public FontSource {
public:
    SdlFontSource(std::unique_ptr<TtfUse> use, TTF_Font* font) : use_(std::move(use)), font_(font) {
        TTF_SetFontKerning(font_, 1);
        TTF_SetFontHinting(font_, TTF_HINTING_LIGHT);
    }
    // The body runs before use_ is destroyed, so the library is still up while the font closes.
    ~SdlFontSource() override { TTF_CloseFont(font_); }

    FontPixelMetrics metrics() const override {
        return {TTF_FontAscent(font_), TTF_FontDescent(font_), TTF_FontLineSkip(font_)};
    }

    // Asks first whether the font has the code point: for one it lacks, SDL2_ttf would measure the
    // font's missing-glyph box instead.
    bool GetGlyph(char32_t codePoint, GlyphMetrics& m) const override {
        return TTF_GlyphIsProvided32(font_, codePoint) != 0 &&
               TTF_GlyphMetrics32(font_, codePoint, &m.minX, &m.maxX, &m.minY, &m.maxY, &m.advance) == 0;
    }

    int Kerning(char32_t left, char32_t right) const override {
        return TTF_GetFontKerningSizeGlyphs32(font_, left, right);
    }

    // Draws in opaque white, so the glyph's shape is carried by the alpha channel. The image, left
    // and top are written only once nothing can fail any more; a false return leaves them as they
    // were.
    bool Render(char32_t codePoint, Bitmap& image, int& left, int& top) const override {
        GlyphMetrics m;
        if (!GetGlyph(codePoint, m)) {
            return false;
        }
        SDL_Surface* glyph = TTF_RenderGlyph32_Blended(font_, codePoint, SDL_Color{255, 255, 255, 255});
        if (!glyph) {
            return false;
        }
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyph, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(glyph);
        if (!rgba) {
            return false;
        }
        image.Resize(rgba->w, rgba->h);
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y) {
            std::memcpy(image.at(0, y), static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                        static_cast<std::size_t>(rgba->w) * 4);
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
        // SDL2_ttf lays a glyph out as a one-letter line: the pen at the left edge unless the glyph
        // reaches left of it, the baseline an ascent below the top unless the glyph rises above that.
        left = std::min(0, m.minX);
        // With an ascent of 20, a glyph reaching 18 above the baseline gives 20 and one reaching
        // 23 gives 23. In the same way a minX of -2 gives a left of -2, while a minX of 1 gives 0.
        top = std::max(TTF_FontAscent(font_), m.maxY);
        return true;
    }

private:
    std::unique_ptr<TtfUse> use_;
    TTF_Font* font_;
};

}  // namespace

std::unique_ptr<FontSource> SdlFontLoader::Open(const std::string& file, int pixelSize, std::string& error) {
    std::error_code missing;
    if (!std::filesystem::is_regular_file(file, missing)) {
        error = "file not found";
        return nullptr;
    }
    if (pixelSize <= 0) {
        error = "the pixel size " + std::to_string(pixelSize) + " is not positive";
        return nullptr;
    }
    auto use = std::make_unique<TtfUse>();
    if (!use->ok()) {
        error = std::string("SDL2_ttf cannot start: ") + TTF_GetError();
        return nullptr;
    }
    // If this fails, the error text is copied before use goes out of scope and gives its count
    // back. On success the count moves into the font source.
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) {
        error = TTF_GetError();
        return nullptr;
    }
    return std::make_unique<SdlFontSource>(std::move(use), font);
}

}  // namespace engine
