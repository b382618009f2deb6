#include "engine/render/UiMesh.h"

#include <algorithm>
#include <cmath>

#include "engine/render/SpriteTextures.h"
#include "engine/render/UiFonts.h"
#include "engine/ui/DrawList.h"

namespace engine {

namespace {

// A part of an image drawn larger than its texels (a 9-slice's middle, a sprite of a sheet) keeps its
// edge pixels off the texels beyond it: bilinear sampling at the cut would blend them in, a halo as
// wide as a magnified half texel. Its texture range [t0, t1] moves in by half a texel on each side.
void InsetMagnified(float drawnSize, float imageTexels, float& t0, float& t1) {
    const float texels = (t1 - t0) * imageTexels;
    if (imageTexels <= 0.0f || drawnSize <= texels + 0.5f) {
        return;
    }
    const float half = std::min(0.5f / imageTexels, (t1 - t0) * 0.5f);
    t0 += half;
    t1 -= half;
}

}  // namespace

void UiMesh::Add(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                 const std::uint8_t color[4], std::uint8_t grayscale, const Texture* texture) {
    const auto quad = static_cast<std::uint32_t>(vertices_.size() / 4);
    if (batches_.empty() ||
        (texture != nullptr && batches_.back().texture != nullptr && batches_.back().texture != texture)) {
        batches_.push_back({texture, quad, 0});
    } else if (texture != nullptr) {
        batches_.back().texture = texture;
    }
    ++batches_.back().quadCount;
    const std::uint8_t textured = texture != nullptr ? 255 : 0;
    const Vector2 corners[4][2] = {
        {{x0, y0}, {u0, v0}}, {{x1, y0}, {u1, v0}}, {{x1, y1}, {u1, v1}}, {{x0, y1}, {u0, v1}}};
    for (const auto& corner : corners) {
        UiVertex& v = vertices_.emplace_back();
        v.position = corner[0];
        v.uv = corner[1];
        std::copy_n(color, 4, v.color);
        v.grayscale = grayscale;
        v.textured = textured;
        v.unused[0] = v.unused[1] = 0;
    }
}

void UiMesh::Build(const CanvasDrawList& canvas, UiFonts* fonts, SpriteTextures& textures,
                   const SpriteTable& sprites) {
    vertices_.clear();
    batches_.clear();
    const bool screen = canvas.mode == CanvasRenderMode::ScreenSpace;
    for (const DrawItem& item : canvas.items) {
        const std::uint8_t color[4] = {ToByte(item.color.r), ToByte(item.color.g), ToByte(item.color.b),
                                       ToByte(item.color.a)};
        const std::uint8_t grayscale = ToByte(item.grayscale);
        if (color[3] == 0) {
            continue;
        }
        if (item.kind == DrawItemKind::Quad) {
            const Rect& r = item.rect;
            if (r.width == 0.0f || r.height == 0.0f) {
                continue;
            }
            const Texture* texture = item.texture != nullptr ? item.texture
                                     : item.sprite != 0      ? &textures.Get(sprites, item.sprite)
                                                             : nullptr;
            // The item's v runs down from the image's top; the uploaded image has v = 0 at its bottom.
            const Rect& uv = item.uv;
            float u0 = uv.xMin(), u1 = uv.xMax(), v0 = 1.0f - uv.yMax(), v1 = 1.0f - uv.yMin();
            if (texture != nullptr && texture->filter() == TextureFilter::Bilinear) {
                InsetMagnified(std::abs(r.width), static_cast<float>(texture->width()), u0, u1);
                InsetMagnified(std::abs(r.height), static_cast<float>(texture->height()), v0, v1);
            }
            Add(r.xMin(), r.yMin(), r.xMax(), r.yMax(), u0, v0, u1, v1, color, grayscale, texture);
            continue;
        }
        FontFace* face = fonts != nullptr ? fonts->Face(item.font, item.pixelSize) : nullptr;
        if (face == nullptr || item.text.empty()) {
            continue;
        }
        face->Layout(item.text, glyphs_);
        const Texture* atlas = face->atlas().get();
        const float k = item.unitsPerPixel;
        Vector2 pen = item.origin;
        if (screen) {
            pen = {std::round(pen.x), std::round(pen.y)};
        }
        const float cx0 = item.clip.xMin(), cy0 = item.clip.yMin();
        const float cx1 = item.clip.xMax(), cy1 = item.clip.yMax();
        for (const GlyphQuad& glyph : glyphs_) {
            const float gx0 = pen.x + glyph.rect.xMin() * k, gx1 = pen.x + glyph.rect.xMax() * k;
            const float gy0 = pen.y + glyph.rect.yMin() * k, gy1 = pen.y + glyph.rect.yMax() * k;
            const float x0 = std::max(gx0, cx0), x1 = std::min(gx1, cx1);
            const float y0 = std::max(gy0, cy0), y1 = std::min(gy1, cy1);
            if (x0 >= x1 || y0 >= y1) {
                continue;
            }
            // The atlas's texture coordinates of the part kept, by the same proportions.
            const Rect& uv = glyph.uv;
            const float du = uv.width / (gx1 - gx0), dv = uv.height / (gy1 - gy0);
            Add(x0, y0, x1, y1, uv.x + (x0 - gx0) * du, uv.y + (y0 - gy0) * dv, uv.x + (x1 - gx0) * du,
                uv.y + (y1 - gy0) * dv, color, grayscale, atlas);
        }
    }
}

}  // namespace engine
