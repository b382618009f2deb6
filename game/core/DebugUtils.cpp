/*
 * Approximates a circle with straight chords handed to the engine's debug lines, all in one colour
 * shared by every caller.
 */
#include "game/core/DebugUtils.h"

#include <cmath>

#include "engine/debug/DebugLines.h"

namespace game {

namespace {
engine::Color color = engine::Color::black();
}

engine::Color DebugUtils::m_Color() {
    return color;
}

void DebugUtils::m_Color(engine::Color value) {
    color = value;
}

void DebugUtils::DrawCircle(engine::Vector3 pos, float radius, float duration, int segments) {
    if (segments <= 0) {
        return;
    }
    const float step = 6.2831855f / static_cast<float>(segments);
    const auto pointAt = [&](float angle) {
        return pos + engine::Vector3{std::sin(angle) * radius, 0.0f, std::cos(angle) * radius};
    };
    for (int i = 0; i < segments; ++i) {
        const float a = step * static_cast<float>(i);
        // Computed exactly as the next chord's start, so neighbours meet without gaps; with 4
        // segments, i = 3 spans 270 to 360 degrees and closes the circle.
        const float b = step * static_cast<float>(i + 1);
        engine::DebugLines::Add({pointAt(a), pointAt(b), color, duration, true});
    }
}

}  // namespace game
