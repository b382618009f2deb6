/*
 * Pure arithmetic behind the car view's sounds and overtaking animation: each function works only
 * from its arguments, so the caller keeps the previous gaps and volumes between frames.
 */
#include "game/presentation/CarViewRules.h"

#include <algorithm>
#include <cmath>

#include "engine/math/MathUtil.h"

namespace game::car_view {

namespace {
constexpr float kMinPitch = 0.01f;
constexpr float kMaxPitch = 3.0f;
}  // namespace

float EngineLoopPitch(const PitchSettings& settings, std::int32_t gear, float revValue) {
    // Without the floor at 0, gear 0 would subtract a gear's worth of pitch.
    const float add = std::max(0.0f, settings.addPitchByGear * static_cast<float>(gear - 1));
    const float low =
        std::clamp((gear < 2 ? settings.loopEnginePitchMin : settings.loopEnginePitchMinStart) + add,
                   kMinPitch, kMaxPitch);
    const float high = std::clamp(add + settings.loopEnginePitchMax, kMinPitch, kMaxPitch);
    // Defaults, gear 2, rev 0.5: low 2.7, high 3.6 cut to 3, pitch 2.85.
    return low + (high - low) * revValue;
}

OvertakeType NeighbourTest(float d, float old) {
    if (d < 0.0f && old > 0.0f) {
        return OvertakeType::ByMe;
    }
    if (d > 0.0f && old < 0.0f) {
        return OvertakeType::ByEnemy;
    }
    return OvertakeType::None;
}

float OvertakingBlend(OvertakeType left, OvertakeType right) {
    if (left == OvertakeType::ByMe) {
        return 0.0f;
    }
    return right == OvertakeType::ByMe ? 0.5f : 1.0f;
}

float FadeStep(float volume, float target, float deltaTime, float duration) {
    // The duration is the time for a change of 1, so fading 0.5 to 0 with duration 2 takes one
    // second.
    return engine::MoveTowards(volume, target, deltaTime / duration);
}

float GarageIdleVolume(float dx, float positionStep) {
    if (positionStep < 0.001f) {
        return 0.0f;
    }
    const float v = std::fabs(dx) / positionStep;
    return v >= 1.0f ? 0.0f : 1.0f - v;
}

}  // namespace game::car_view
