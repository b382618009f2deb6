#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

class Canvas;
struct Font;
class Texture;

// What the UI hands the renderer each frame: for every canvas, in drawing order, a list of items
// to paint back to front (later items over earlier ones), UI over the 3D scene.
//
// Coordinates ("draw space"): on a screen canvas, screen pixels with the origin at the lower-left
// corner and y up (an orthographic projection of 0..width x 0..height); on a world canvas, canvas
// units from the canvas's lower-left corner, placed in the world by the canvas's matrix.
//
// A quad is an axis-aligned rectangle filled with its colour, times the sprite's texels when it
// has a sprite. Sprite ids name PNG files of the data folder (SpriteTable::path); 0 is no sprite.
// uv is the part of the image the quad shows, as fractions of the image: u to the right, v down
// from the image's top row (the row order of a PNG file), so an image uploaded row by row from the
// top shows upright. Sliced and filled images arrive as plain quads already cut.
//
// A text run is one line: draw the glyphs of `text` (UTF-8) in the font at pixelSize, the first
// glyph's pen at `origin` on the baseline, advancing to the right; keep only pixels inside `clip`.
// Glyph pixels are unitsPerPixel draw-space units (1 on screen canvases). A null font is the
// renderer's default font. The text's bytes belong to the UI element and stay
// valid until the element changes or the next UI pass.
//
// grayscale (0..1) blends the final colour (texel times colour) towards its luminance,
// 0.299 r + 0.587 g + 0.114 b, keeping alpha: 1 is fully grey.
enum class DrawItemKind : std::uint8_t { Quad, Text };

struct DrawItem {
    DrawItemKind kind = DrawItemKind::Quad;
    Color color = Color::white();
    float grayscale = 0.0f;
    // Quad
    Rect rect;
    Rect uv = {0.0f, 0.0f, 1.0f, 1.0f};
    int sprite = 0;
    // A picture made at run time (a rendered frame read back) instead of a file's sprite; its image
    // rows run from the top like a PNG's. The UI element holding it keeps it alive.
    const Texture* texture = nullptr;
    // Text run
    std::string_view text;
    const Font* font = nullptr;
    int pixelSize = 0;
    float unitsPerPixel = 1.0f;  // draw-space size of one glyph pixel (1 on screen canvases)
    Vector2 origin;
    Rect clip;
};

enum class CanvasRenderMode { ScreenSpace, WorldSpace };

// One canvas's items, in the order canvases are drawn (ascending sorting order).
struct CanvasDrawList {
    const Canvas* canvas = nullptr;
    CanvasRenderMode mode = CanvasRenderMode::ScreenSpace;
    int sortingOrder = 0;
    // Screen canvas: the screen in pixels. World canvas: the canvas's size in canvas units.
    Vector2 size;
    // From draw space to the world (world canvases; the identity for screen ones).
    Matrix4x4 drawToWorld = Matrix4x4::identity();
    std::span<const DrawItem> items;
};

// The frame's draw lists. Refilled in place by UiSystem::BuildDrawList: once its vectors have grown
// to a frame's needs, a frame allocates nothing.
class DrawList {
public:
    std::span<const CanvasDrawList> canvases() const { return canvases_; }
    // Every item of every canvas, in drawing order.
    std::span<const DrawItem> items() const { return items_; }

    void Clear() {
        canvases_.clear();
        items_.clear();
    }
    // Starts a canvas's list; items added until the next BeginCanvas or End belong to it.
    void BeginCanvas(const CanvasDrawList& header);
    void Add(const DrawItem& item) { items_.push_back(item); }
    // Closes the last canvas and points every canvas at its items.
    void End();

private:
    std::vector<CanvasDrawList> canvases_;
    std::vector<std::size_t> starts_;
    std::vector<DrawItem> items_;
};

}  // namespace engine
