#pragma once

#include <algorithm>
#include <cmath>

#include "engine/math/MathUtil.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

// Frame-rate independent smoothing: SmoothLerp(a, b, r, dt) covers r / 60 of the remaining way in
// every sixtieth of a second, whatever dt is. r = 0 never moves, r >= 60 jumps to b (for dt > 0),
// dt = 0 returns a. Each overload returns its type's own clamped interpolation.
namespace game::LerpUtils {

// The interpolation fraction for r and dt: 1 - (1 - r / 60) ^ (60 dt). Inline, as every car's
// traction asks every frame.
inline float SmoothFactor(float r, float dt) {
    // pow rather than exp(log(...)) keeps r = 60 finite: 0^0 = 1 (no move at dt = 0), 0^x = 0.
    const float keep = std::max(0.0f, 1.0f - r / 60.0f);
    const float frames = 60.0f * dt;
    // At 60 frames per second (every headless frame) the power is 1, and pow(x, 1) is x to the bit.
    return 1.0f - (frames == 1.0f ? keep : std::pow(keep, frames));
}

inline float SmoothLerp(float a, float b, float r, float dt) {
    return engine::Lerp(a, b, SmoothFactor(r, dt));
}
engine::Vector2 SmoothLerp(engine::Vector2 a, engine::Vector2 b, float r, float dt);
engine::Vector3 SmoothLerp(engine::Vector3 a, engine::Vector3 b, float r, float dt);
engine::Quaternion SmoothLerp(engine::Quaternion a, engine::Quaternion b, float r, float dt);

}  // namespace game::LerpUtils
