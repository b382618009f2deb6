#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/render/FontFace.h"

namespace engine {

struct CanvasDrawList;
class SpriteTable;
class SpriteTextures;
class Texture;
class UiFonts;

// One corner of a UI quad as the back end uploads it (24 bytes, no padding).
struct UiVertex {
    Vector2 position;  // draw space (see DrawList.h)
    Vector2 uv;        // texture coordinates, v up from the image's bottom row as uploaded
    std::uint8_t color[4];
    std::uint8_t grayscale;  // 0 ... 255 for 0 ... 1
    std::uint8_t textured;   // 255: times the batch's texture; 0: the colour alone
    std::uint8_t unused[2];
};
static_assert(sizeof(UiVertex) == 24);

// Quads [firstQuad, firstQuad + quadCount) drawn with one texture bound. Quads without a texture
// join whichever batch they fall in; texture is null when no quad of the batch needs one.
struct UiBatch {
    const Texture* texture = nullptr;
    std::uint32_t firstQuad = 0;
    std::uint32_t quadCount = 0;
};

// One canvas's draw items as quads (four vertices each, corners bottom-left, bottom-right, top-right,
// top-left) in drawing order, cut into as few batches as the order allows: a batch ends only where
// the next textured quad needs another texture, so solid panels, the sprites of one image and the
// glyphs of one face drawn in any mix take one draw call.
//
// Sprites come from their textures (SpriteTextures), texts from their faces' glyph atlases (UiFonts),
// each glyph cut to its run's clip rect here, so clipping costs no draw call and holds on world
// canvases too. On screen canvases a text run's pen is moved to a whole pixel, so glyphs keep their
// rasterised pixels sharp. The lists keep their capacity: a steady frame allocates nothing.
class UiMesh {
public:
    // fonts may be null (no texts drawn).
    void Build(const CanvasDrawList& canvas, UiFonts* fonts, SpriteTextures& textures,
               const SpriteTable& sprites);

    std::span<const UiVertex> vertices() const { return vertices_; }
    std::span<const UiBatch> batches() const { return batches_; }
    std::uint32_t quadCount() const { return static_cast<std::uint32_t>(vertices_.size() / 4); }

private:
    void Add(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
             const std::uint8_t color[4], std::uint8_t grayscale, const Texture* texture);

    std::vector<UiVertex> vertices_;
    std::vector<UiBatch> batches_;
    std::vector<GlyphQuad> glyphs_;
};

}  // namespace engine
