#include "engine/render/FontFace.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr int kPadding = 1;  // transparent pixels between glyphs, so bilinear sampling stays inside

constexpr int kMaxAtlasSide = 4096;
const Color kAtlasBackground(1.0f, 1.0f, 1.0f, 0.0f);

// The first atlas: room for a couple of dozen glyphs at the size, a power of two from 256. It doubles
// as glyphs need room, so a size that draws a few digits keeps a small atlas.
int FirstAtlasSide(int pixelSize) {
    const double needed = 24.0 * (pixelSize + 2 * kPadding) * (pixelSize + 2 * kPadding);
    int side = 256;
    while (side < kMaxAtlasSide && static_cast<double>(side) * side < needed) {
        side *= 2;
    }
    return side;
}

}  // namespace

FontFace::FontFace(std::unique_ptr<FontSource> source, std::string file, int pixelSize)
    : source_(std::move(source)),
      file_(std::move(file)),
      pixelSize_(pixelSize),
      metrics_(source_->metrics()) {}

const std::shared_ptr<Texture>& FontFace::atlas() const {
    if (!atlas_) {
        const int side = FirstAtlasSide(pixelSize_);
        atlas_ = std::make_shared<Texture>(Bitmap(side, side, kAtlasBackground),
                                           "Glyphs " + file_ + " " + std::to_string(pixelSize_));
    }
    return atlas_;
}

FontFace::Glyph& FontFace::Find(char32_t codePoint) {
    auto found = glyphs_.find(codePoint);
    if (found != glyphs_.end()) {
        return found->second;
    }
    Glyph glyph;
    glyph.present = source_->GetGlyph(codePoint, glyph.metrics);
    return glyphs_.emplace(codePoint, glyph).first->second;
}

template <class Visit>
void FontFace::Walk(std::string_view text, Visit&& visit) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    std::int32_t at = 0;
    int penX = 0, line = 0;
    char32_t previous = 0;
    while (at < length) {
        UChar32 c;
        U8_NEXT(bytes, at, length, c);
        if (c < 0) {
            c = static_cast<UChar32>(kReplacement);
        }
        if (c == '\n') {
            visit(nullptr, 0, line, penX);
            penX = 0;
            ++line;
            previous = 0;
            continue;
        }
        auto codePoint = static_cast<char32_t>(c);
        Glyph* glyph = &Find(codePoint);
        if (!glyph->present) {
            codePoint = '?';
            glyph = &Find(codePoint);
        }
        if (previous != 0) {
            penX += source_->Kerning(previous, codePoint);
        }
        visit(glyph, codePoint, line, penX);
        penX += glyph->present ? glyph->metrics.advance : 0;
        previous = codePoint;
    }
    visit(nullptr, 0, line, penX);
}

Vector2 FontFace::Measure(std::string_view text) {
    int widest = 0, lines = 1;
    Walk(text, [&](Glyph* glyph, char32_t, int line, int penX) {
        if (!glyph) {
            widest = std::max(widest, penX);
            lines = line + 1;
        }
    });
    return {static_cast<float>(widest), static_cast<float>(lines * metrics_.lineSkip)};
}

void FontFace::Layout(std::string_view text, std::vector<GlyphQuad>& quads) {
    quads.clear();
    bool changed = false;
    // Texture coordinates are made once the whole text is placed: a glyph late in the text may grow
    // the atlas, which moves every coordinate (not the pixels).
    Walk(text, [&](Glyph* glyph, char32_t codePoint, int line, int penX) {
        if (!glyph || !glyph->present) {
            return;
        }
        if (!glyph->rasterized) {
            Rasterize(codePoint, *glyph);
            changed = true;
        }
        if (!glyph->visible) {
            return;
        }
        const float x = static_cast<float>(penX + glyph->offsetX);
        const float top = static_cast<float>(glyph->offsetTop - line * metrics_.lineSkip);
        const auto w = static_cast<float>(glyph->width), h = static_cast<float>(glyph->height);
        // Atlas pixels for now: x, then y down from the image's top row.
        quads.push_back({Rect(x, top - h, w, h),
                         Rect(static_cast<float>(glyph->atlasX), static_cast<float>(glyph->atlasY), w, h)});
    });
    if (changed) {
        atlas()->Changed();
    }
    if (quads.empty()) {
        return;
    }
    const auto side = static_cast<float>(atlas()->width());
    for (GlyphQuad& quad : quads) {
        // The atlas image's row 0 is its top, which texture coordinates call v = 1.
        const Rect pixels = quad.uv;
        const float v1 = 1.0f - pixels.y / side;
        quad.uv = Rect(pixels.x / side, v1 - pixels.height / side, pixels.width / side, pixels.height / side);
    }
}

bool FontFace::GrowAtlas() {
    Bitmap& atlas = this->atlas()->EditImage();
    if (atlas.width >= kMaxAtlasSide) {
        return false;
    }
    // Twice the side, the glyphs kept where they are (their texture coordinates are made per layout).
    Bitmap grown(atlas.width * 2, atlas.height * 2, kAtlasBackground);
    const std::size_t row = static_cast<std::size_t>(atlas.width) * 4;
    for (int y = 0; y < atlas.height; ++y) {
        std::copy_n(atlas.at(0, y), row, grown.at(0, y));
    }
    atlas = std::move(grown);
    return true;
}

void FontFace::Rasterize(char32_t codePoint, Glyph& glyph) {
    glyph.rasterized = true;
    ++rasterized_;
    int left = 0, top = 0;
    if (!source_->Render(codePoint, scratch_, left, top) || scratch_.empty()) {
        return;
    }
    // Crop to the covered pixels.
    int x0 = scratch_.width, y0 = scratch_.height, x1 = -1, y1 = -1;
    for (int y = 0; y < scratch_.height; ++y) {
        for (int x = 0; x < scratch_.width; ++x) {
            if (scratch_.at(x, y)[3] != 0) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) {
        return;  // a space
    }
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    // On the current row, else a new row, else in an atlas grown to twice the side.
    for (;;) {
        const Bitmap& atlas = this->atlas()->image();
        if (penX_ + w + kPadding > atlas.width && w + 2 * kPadding <= atlas.width) {
            penX_ = kPadding;
            penY_ += rowHeight_ + kPadding;
            rowHeight_ = 0;
        }
        if (penY_ + h + kPadding <= atlas.height && penX_ + w + kPadding <= atlas.width) {
            break;
        }
        if (!GrowAtlas()) {
            if (!fullReported_) {
                log::Error("The glyph atlas of " + file_ + " at " + std::to_string(pixelSize_) +
                           " pixels is full; further new glyphs are not drawn");
                fullReported_ = true;
            }
            return;
        }
    }
    Bitmap& atlas = this->atlas()->EditImage();
    for (int y = 0; y < h; ++y) {
        std::copy_n(scratch_.at(x0, y0 + y), static_cast<std::size_t>(w) * 4, atlas.at(penX_, penY_ + y));
    }
    glyph.visible = true;
    glyph.atlasX = penX_;
    glyph.atlasY = penY_;
    glyph.width = w;
    glyph.height = h;
    glyph.offsetX = left + x0;
    glyph.offsetTop = top - y0;
    penX_ += w + kPadding;
    rowHeight_ = std::max(rowHeight_, h);
}

}  // namespace engine
