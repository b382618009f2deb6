/*
 * Turns seeded noise into offsets added to a transform's rest pose. The shaker holds its shakes by
 * value; each Step updates them, sums their offsets, erases the finished ones and writes the pose
 * afresh from the rest pose, so offsets do not build up from frame to frame. Each shake derives
 * its strength from its own age, through fade in, an optional hold and fade out.
 */
#include "engine/ui/CameraShake.h"

#include <algorithm>
#include <cmath>

#include "engine/math/MathUtil.h"
#include "engine/random/Random.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

// A 32-bit integer hash (lowbias32): well mixed, so neighbouring lattice points are unrelated.
std::uint32_t Hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Gives a lattice point its slope, from -1 to 1. The seed is hashed before the xor because
// consecutive seeds, as the three axes use, would otherwise mostly reorder the same slopes among
// nearby cells.
float Gradient(std::int64_t cell, std::uint32_t seed) {
    const std::uint32_t h = Hash(static_cast<std::uint32_t>(cell) ^ Hash(seed));
    return static_cast<float>(h) / 4294967295.0f * 2.0f - 1.0f;
}

}  // namespace

// Blends two lines, each zero at its own lattice point. With slopes 1 and -1 and x halfway
// between, a = 0.5, b = -1 * -0.5 = 0.5, and the result is 0.5.
float GradientNoise(float x, std::uint32_t seed) {
    const float floor = std::floor(x);
    const auto cell = static_cast<std::int64_t>(floor);
    const float f = x - floor;
    const float a = Gradient(cell, seed) * f;
    const float b = Gradient(cell + 1, seed) * (f - 1.0f);
    const float s = f * f * f * (f * (f * 6.0f - 15.0f) + 10.0f);  // quintic fade: smooth at the lattice
    return a + (b - a) * s;
}

CameraShakeInstance::CameraShakeInstance(const Settings& settings, std::uint64_t seed) : settings_(settings) {
    RandomGenerator generator(seed);
    // The noise is zero at whole numbers, so without separate phases all axes would start at zero
    // and cross it together.
    for (float& phase : phase_) {
        phase = RandomRange(generator, 0.0f, 1000.0f);
    }
    noiseSeed_ = static_cast<std::uint32_t>(generator());
    if (settings_.fadeInTime <= 0.0f) {
        fade_ = 1.0f;
    }
}

void CameraShakeInstance::StartFadeOut(float seconds) {
    if (fadeOutStart_ >= 0.0f || finished_) {
        return;
    }
    fadeOutStart_ = age_;
    fadeOutFrom_ = fade_;
    fadeOutTime_ = seconds;
}

void CameraShakeInstance::Update(float dt) {
    if (finished_) {
        return;
    }
    dt = std::max(dt, 0.0f);
    age_ += dt;
    if (fadeOutStart_ < 0.0f) {
        const float in = settings_.fadeInTime;
        fade_ = in > 0.0f ? std::min(age_ / in, 1.0f) : 1.0f;
        if (!settings_.sustain && age_ >= in) {
            StartFadeOut(settings_.fadeOutTime);
        }
    }
    // Tested after the block above so that a fade out begun there is handled in the same update.
    // Starting from full strength with a fade of 1 s, 0.25 s later t = 0.25 and fade_ = 0.75. A
    // zero fade time gives t = 1 and finishes at once.
    if (fadeOutStart_ >= 0.0f) {
        const float out = fadeOutTime_;
        const float t = out > 0.0f ? (age_ - fadeOutStart_) / out : 1.0f;
        fade_ = fadeOutFrom_ * (1.0f - Clamp01(t));
        if (t >= 1.0f) {
            fade_ = 0.0f;
            finished_ = true;
        }
    }
    noiseTime_ += dt * settings_.roughness;
    const float strength = settings_.magnitude * fade_;
    const Vector3 noise(GradientNoise(noiseTime_ + phase_[0], noiseSeed_),
                        GradientNoise(noiseTime_ + phase_[1], noiseSeed_ + 1),
                        GradientNoise(noiseTime_ + phase_[2], noiseSeed_ + 2));
    positionOffset_ = Scale(noise, settings_.positionInfluence) * strength;
    rotationOffset_ = Scale(noise, settings_.rotationInfluence) * strength;
}

CameraShakeInstance& CameraShaker::ShakeOnce(float magnitude, float roughness, float fadeInTime,
                                             float fadeOutTime, Vector3 positionInfluence,
                                             Vector3 rotationInfluence) {
    CameraShakeInstance::Settings settings;
    settings.magnitude = magnitude;
    settings.roughness = roughness;
    settings.fadeInTime = fadeInTime;
    settings.fadeOutTime = fadeOutTime;
    settings.positionInfluence = positionInfluence;
    settings.rotationInfluence = rotationInfluence;
    return StartShake(settings);
}

CameraShakeInstance& CameraShaker::StartShake(const CameraShakeInstance::Settings& settings) {
    // Each shake gets its own stream, derived from the shaker's seed and its count.
    return shakes_.emplace_back(settings, seed_ * 0x9E3779B97F4A7C15ULL + ++started_);
}

void CameraShaker::RestPositionAndRotation(Vector3 position, Quaternion rotation) {
    restPosition_ = position;
    restRotation_ = rotation;
}

void CameraShaker::Awake() {
    restPosition_ = transform().localPosition();
    restRotation_ = transform().localRotation();
}

void CameraShaker::LateUpdate() {
    Step(useUnscaledTime ? time().unscaledDeltaTime() : time().deltaTime());
}

void CameraShaker::Step(float dt) {
    Vector3 position;
    Vector3 rotation;
    for (CameraShakeInstance& shake : shakes_) {
        shake.Update(dt);
        position += shake.positionOffset();
        rotation += shake.rotationOffset();
    }
    // Erasing after the loop loses nothing, as a shake that has just finished has zero strength.
    std::erase_if(shakes_, [](const CameraShakeInstance& shake) { return shake.finished(); });
    // Written even when no shake is left, which returns the object to rest but also overwrites
    // local moves made elsewhere.
    transform().SetLocalPositionAndRotation(restPosition_ + position,
                                            restRotation_ * Quaternion::Euler(rotation));
}

}  // namespace engine
