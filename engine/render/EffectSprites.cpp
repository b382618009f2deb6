/*
 * Draws the built-in effect pictures from formulas and keeps one texture per requested name. Find
 * looks in the cache first; on a miss it has Draw pick a shape from the name and evaluate Sample
 * once per pixel. Each shape is white, with its form held in alpha alone.
 */
#include "engine/render/EffectSprites.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/math/MathUtil.h"

namespace engine {

namespace {

// Eases from 0 at edge0 to 1 at edge1. The edges may be given in falling order: Smooth(1.0, 0.6,
// x) is 1 up to 0.6 and 0 from 1. They must differ, or the division has no valid result.
float Smooth(float edge0, float edge1, float x) {
    const float t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

enum class Shape { Smoke, Flame, Spark, Streak, Confetti, TireTrack, Unknown };

Shape ShapeOf(std::string_view name) {
    // Keeps what follows the last slash, or the whole name without one: "Fx/Smoke" gives "Smoke".
    // The match is case-sensitive.
    const std::string_view last =
        name.substr(name.find_last_of('/') == std::string_view::npos ? 0 : name.find_last_of('/') + 1);
    if (last == "Smoke")
        return Shape::Smoke;
    if (last == "Flame")
        return Shape::Flame;
    if (last == "Spark")
        return Shape::Spark;
    if (last == "Streak")
        return Shape::Streak;
    if (last == "Confetti")
        return Shape::Confetti;
    if (last == "TireTrack")
        return Shape::TireTrack;
    return Shape::Unknown;
}

// Colour and coverage at (u, v) in 0 ... 1.
Color Sample(Shape shape, float u, float v) {
    // Moves the centre of the picture to (0, 0) with the sides at -1 and 1, so r is 1 at the
    // middle of each side and above 1 in the corners.
    const float x = 2.0f * u - 1.0f, y = 2.0f * v - 1.0f;
    const float r = std::sqrt(x * x + y * y);
    switch (shape) {
        case Shape::Flame: {
            const float body = std::pow(Clamp01(1.0f - r), 1.5f);
            // The core reaches zero at r = 1 / 2.2, about 0.45, well inside the body.
            const float core = std::pow(Clamp01(1.0f - r * 2.2f), 2.0f);
            return {1.0f, 1.0f, 1.0f, Clamp01(body + core)};
        }
        case Shape::Spark: {
            // The factor 1.2 below pushes the middle past 1, so the clamp leaves a fully opaque
            // spot out to about r = 0.14.
            const float glow = std::exp(-r * r * 9.0f);
            return {1.0f, 1.0f, 1.0f, Clamp01(glow * 1.2f)};
        }
        case Shape::Streak: {
            const float across = std::exp(-y * y * 60.0f);
            const float along = Smooth(1.0f, 0.6f, std::fabs(x));
            return {1.0f, 1.0f, 1.0f, across * along};
        }
        case Shape::Confetti: {
            const float edge = Smooth(1.0f, 0.8f, std::max(std::fabs(x), std::fabs(y)));
            return {1.0f, 1.0f, 1.0f, edge};
        }
        case Shape::TireTrack: {
            // v runs across the ribbon; grooves at a quarter, half and three quarters.
            const float edges = Smooth(0.0f, 0.12f, v) * Smooth(1.0f, 0.88f, v);
            float groove = 1.0f;
            for (const float at : {0.3f, 0.5f, 0.7f}) {
                // Coverage drops to 0.45 on a groove's centre line and is back to 1 at 0.05 to
                // either side; the minimum keeps the deepest groove at each point.
                groove = std::min(groove, 0.45f + 0.55f * Smooth(0.0f, 0.05f, std::fabs(v - at)));
            }
            return {1.0f, 1.0f, 1.0f, edges * groove};
        }
        case Shape::Smoke:
        case Shape::Unknown:
            break;
    }
    const float puff = Clamp01(1.0f - r);
    return {1.0f, 1.0f, 1.0f, puff * puff * (3.0f - 2.0f * puff)};
}

}  // namespace

Bitmap EffectSprites::Draw(std::string_view name, int size) {
    const Shape shape = ShapeOf(name);
    Bitmap image(size, size);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            // Samples at pixel centres, which keeps the picture symmetric. Row 0 is the top of the
            // image, so v is flipped to be near 1 there.
            const float u = (static_cast<float>(px) + 0.5f) / static_cast<float>(size);
            const float v = 1.0f - (static_cast<float>(py) + 0.5f) / static_cast<float>(size);
            image.SetPixel(px, py, Sample(shape, u, v));
        }
    }
    return image;
}

const Texture* EffectSprites::Find(std::string_view name) {
    if (name.empty()) {
        return nullptr;
    }
    if (const auto it = sprites_.find(name); it != sprites_.end()) {
        return it->second.get();
    }
    if (ShapeOf(name) == Shape::Unknown) {
        log::Warning("Effect texture \"" + std::string(name) +
                     "\" is not one of the built-in sprites; drawn as a soft puff");
    }
    // Cached under the full name, so two paths ending alike get separate textures, and an unknown
    // name is found next time without another warning.
    auto texture = std::make_unique<Texture>(Draw(name), std::string(name));
    // Taken before the move empties the pointer. The map owns the texture, so the returned address
    // stays valid while this object keeps the entry, even as others are added.
    const Texture* made = texture.get();
    sprites_.emplace(std::string(name), std::move(texture));
    return made;
}

}  // namespace engine
