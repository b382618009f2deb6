#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace game {

// Debug shapes drawn into the engine's debug view.
class DebugUtils {
public:
    // Colour of the lines drawn from now on; opaque black at start.
    static engine::Color m_Color();
    static void m_Color(engine::Color value);

    // A horizontal circle of `segments` lines around pos, starting on its +z side and running
    // towards +x, visible for `duration` seconds and hidden behind nearer geometry. Nothing for
    // segments <= 0.
    static void DrawCircle(engine::Vector3 pos, float radius, float duration, int segments);
};

}  // namespace game
