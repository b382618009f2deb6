#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

// Frame-rate independent smoothing: SmoothLerp(a, b, r, dt) covers r / 60 of the remaining way in
// every sixtieth of a second, whatever dt is. r = 0 never moves, r >= 60 jumps to b (for dt > 0),
// dt = 0 returns a. Each overload returns its type's own clamped interpolation.
namespace game::LerpUtils {

// The interpolation fraction for r and dt: 1 - (1 - r / 60) ^ (60 dt).
float SmoothFactor(float r, float dt);

float SmoothLerp(float a, float b, float r, float dt);
engine::Vector2 SmoothLerp(engine::Vector2 a, engine::Vector2 b, float r, float dt);
engine::Vector3 SmoothLerp(engine::Vector3 a, engine::Vector3 b, float r, float dt);
engine::Quaternion SmoothLerp(engine::Quaternion a, engine::Quaternion b, float r, float dt);

}  // namespace game::LerpUtils
