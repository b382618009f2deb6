/*
 * Eases vectors and quaternions towards a target: each overload turns r and dt into one fraction
 * through SmoothFactor and passes it to the engine's Lerp.
 */
#include "game/util/LerpUtils.h"

#include <algorithm>
#include <cmath>

namespace game::LerpUtils {

engine::Vector2 SmoothLerp(engine::Vector2 a, engine::Vector2 b, float r, float dt) {
    return engine::Lerp(a, b, SmoothFactor(r, dt));
}

engine::Vector3 SmoothLerp(engine::Vector3 a, engine::Vector3 b, float r, float dt) {
    return engine::Lerp(a, b, SmoothFactor(r, dt));
}

engine::Quaternion SmoothLerp(engine::Quaternion a, engine::Quaternion b, float r, float dt) {
    return engine::Lerp(a, b, SmoothFactor(r, dt));
}

}  // namespace game::LerpUtils
