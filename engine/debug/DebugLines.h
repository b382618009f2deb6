#pragma once

#include <span>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace engine {

// One line of the debug view, in world space.
struct DebugLine {
    Vector3 start;
    Vector3 end;
    Color color;
    // Seconds of game time it stays visible; it is drawn at least in the frame it was added.
    float duration = 0.0f;
    // Hidden behind nearer geometry when true.
    bool depthTest = true;
};

// The process-wide list of debug lines that the renderer draws on top of the scene. The main loop
// calls Expire after each rendered frame. Main-thread only.
class DebugLines {
public:
    static void Add(const DebugLine& line);
    static std::span<const DebugLine> Lines();
    // Counts dt seconds off every line and drops those whose time is up.
    static void Expire(float dt);
    static void Clear();
};

}  // namespace engine
