#include "game/util/LerpUtils.h"

#include <algorithm>
#include <cmath>

namespace game::LerpUtils {

float SmoothFactor(float r, float dt) {
    // pow rather than exp(log(...)) keeps r = 60 finite: 0^0 = 1 (no move at dt = 0), 0^x = 0.
    const float keep = std::max(0.0f, 1.0f - r / 60.0f);
    const float frames = 60.0f * dt;
    // At 60 frames per second (every headless frame) the power is 1, and pow(x, 1) is x to the bit.
    return 1.0f - (frames == 1.0f ? keep : std::pow(keep, frames));
}

float SmoothLerp(float a, float b, float r, float dt) {
    return engine::Lerp(a, b, SmoothFactor(r, dt));
}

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
