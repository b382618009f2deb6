/*
 * Turns an image's settings into quads on the draw list. Populate tries the placeholder first,
 * then the run-time texture, then the sprite or plain colour, and only this last case looks at the
 * image type. Screen rects count y upwards while uv rects count v downwards, so the sliced and the
 * vertical fill code pair the bottom of one with the largest v of the other.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <array>

#include "engine/ui/DrawList.h"

namespace engine {

namespace {

// The sprite's rect as uv fractions of its image (v down from the top row).
Rect SpriteUv(const Sprite& sprite) {
    // Without a usable image size the division is impossible, so the whole uv range is used.
    // Otherwise a sprite at x 64, 32 wide, in an image 256 wide gets u 0.25 and width 0.125.
    const Vector2 size = sprite.imageSize;
    if (size.x <= 0.0f || size.y <= 0.0f) {
        return {0.0f, 0.0f, 1.0f, 1.0f};
    }
    return {sprite.rect.x / size.x, sprite.rect.y / size.y, sprite.rect.width / size.x,
            sprite.rect.height / size.y};
}

DrawItem Quad(const Rect& rect, const Rect& uv, int sprite, const GraphicDrawContext& context) {
    DrawItem item;
    item.kind = DrawItemKind::Quad;
    item.color = context.color;
    item.grayscale = context.grayscale;
    item.rect = rect;
    item.uv = uv;
    item.sprite = sprite;
    return item;
}

// Nine quads: the borders keep their size in canvas units (scaled down together when the rect is
// smaller than the two borders of an axis); empty cells are left out.
void AddSliced(DrawList& out, const Sprite& sprite, const GraphicDrawContext& context) {
    const Rect& r = context.rect;
    const Rect uv = SpriteUv(sprite);
    const SpriteBorder& b = sprite.border;
    const Vector2 toDraw = context.elementScale * context.unitsToDraw;
    float left = b.left * toDraw.x;
    float right = b.right * toDraw.x;
    float bottom = b.bottom * toDraw.y;
    float top = b.top * toDraw.y;
    // Borders of 30 and 30 in a rect 40 wide shrink by 40/60 to 20 each, so the middle column has
    // no width and is skipped below. The sum's check against 0 keeps the division valid.
    if (left + right > r.width && left + right > 0.0f) {
        const float shrink = r.width / (left + right);
        left *= shrink;
        right *= shrink;
    }
    if (bottom + top > r.height && bottom + top > 0.0f) {
        const float shrink = r.height / (bottom + top);
        bottom *= shrink;
        top *= shrink;
    }
    const std::array<float, 4> xs = {r.xMin(), r.xMin() + left, r.xMax() - right, r.xMax()};
    const std::array<float, 4> ys = {r.yMin(), r.yMin() + bottom, r.yMax() - top, r.yMax()};
    const Vector2 image = sprite.imageSize;
    const float du = image.x > 0.0f ? 1.0f / image.x : 0.0f;
    const float dv = image.y > 0.0f ? 1.0f / image.y : 0.0f;
    // The uv cuts use the unscaled borders: a corner that was shrunk on screen still shows its
    // full part of the sprite, only smaller.
    const std::array<float, 4> us = {uv.x, uv.x + b.left * du, uv.xMax() - b.right * du, uv.xMax()};
    // v counts down from the image's top: the bottom of the rect is the largest v.
    const std::array<float, 4> vs = {uv.yMax(), uv.yMax() - b.bottom * dv, uv.y + b.top * dv, uv.y};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const auto c = static_cast<std::size_t>(column);
            const auto w = static_cast<std::size_t>(row);
            const Rect cell = Rect::MinMaxRect(xs[c], ys[w], xs[c + 1], ys[w + 1]);
            if (cell.width <= 0.0f || cell.height <= 0.0f) {
                continue;
            }
            // The v cuts fall as the row rises, so the next row's cut is the minimum and this
            // row's the maximum.
            const Rect cellUv = Rect::MinMaxRect(us[c], vs[w + 1], us[c + 1], vs[w]);
            out.Add(Quad(cell, cellUv, sprite.id, context));
        }
    }
}

}  // namespace

void Image::fillAmount(float value) {
    // Populate multiplies sizes by this value, so the limit keeps a fill within its rect and its
    // uv range.
    fillAmount_ = std::clamp(value, 0.0f, 1.0f);
}

void Image::Populate(DrawList& out, const GraphicDrawContext& context) const {
    if (placeholder_) {
        GraphicDrawContext flagged = context;
        // Only the alpha of the computed colour survives, so a placeholder still fades with its
        // groups.
        flagged.color = kPlaceholderColor.WithAlpha(context.color.a);
        out.Add(Quad(context.rect, {0.0f, 0.0f, 1.0f, 1.0f}, 0, flagged));
        return;
    }
    if (texture_ != nullptr) {
        // A picture always covers the full rect; slicing and filling do not apply to it. The item
        // gets the bare pointer, which adds no owner to the texture.
        DrawItem picture = Quad(context.rect, {0.0f, 0.0f, 1.0f, 1.0f}, 0, context);
        picture.texture = texture_.get();
        out.Add(picture);
        return;
    }
    const Rect uv = sprite_ ? SpriteUv(*sprite_) : Rect(0.0f, 0.0f, 1.0f, 1.0f);
    const int id = sprite_ ? sprite_->id : 0;
    switch (type_) {
        case ImageType::Simple:
            out.Add(Quad(context.rect, uv, id, context));
            break;
        case ImageType::Sliced:
            // Without borders there is nothing to keep at a fixed size, so one stretched quad is
            // enough.
            if (sprite_ && !sprite_->border.empty()) {
                AddSliced(out, *sprite_, context);
            } else {
                out.Add(Quad(context.rect, uv, id, context));
            }
            break;
        case ImageType::Filled: {
            if (fillAmount_ <= 0.0f) {
                break;
            }
            Rect rect = context.rect;
            Rect part = uv;
            const bool fromEnd = fillOrigin_ == FillOrigin::End;
            if (fillMethod_ == FillMethod::Horizontal) {
                // Rect and uv are cut by the same fraction, so the sprite is revealed rather than
                // squeezed. At 0.25 from the end, a rect at x 100, 200 wide, becomes x 250, 50
                // wide, showing the last quarter of the uv range.
                const float width = rect.width * fillAmount_;
                const float uvWidth = uv.width * fillAmount_;
                rect = {fromEnd ? rect.xMax() - width : rect.x, rect.y, width, rect.height};
                part = {fromEnd ? uv.xMax() - uvWidth : uv.x, uv.y, uvWidth, uv.height};
            } else {
                const float height = rect.height * fillAmount_;
                const float uvHeight = uv.height * fillAmount_;
                rect = {rect.x, fromEnd ? rect.yMax() - height : rect.y, rect.width, height};
                // v runs down: the bottom of the rect is the bottom of the uv range.
                part = {uv.x, fromEnd ? uv.y : uv.yMax() - uvHeight, uv.width, uvHeight};
            }
            out.Add(Quad(rect, part, id, context));
            break;
        }
    }
}

}  // namespace engine
