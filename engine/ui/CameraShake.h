#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

// One shake: smooth noise on three axes whose strength rises from 0 to magnitude over fadeInTime,
// then falls back to 0 over fadeOutTime (a one-off shake) or stays until StartFadeOut (a sustained
// one). Roughness is how fast the noise moves (cycles per second); the noise is seeded, so a
// shake replays the same way for the same seed. The offsets are the noise times the strength,
// per axis times positionInfluence (position units) and rotationInfluence (degrees).
class CameraShakeInstance {
public:
    struct Settings {
        float magnitude = 1.0f;
        float roughness = 10.0f;
        float fadeInTime = 0.1f;
        float fadeOutTime = 1.0f;
        Vector3 positionInfluence = {0.15f, 0.15f, 0.15f};
        Vector3 rotationInfluence = {1.0f, 1.0f, 1.0f};
        bool sustain = false;  // hold full strength after the fade in until StartFadeOut
    };

    CameraShakeInstance(const Settings& settings, std::uint64_t seed);

    // Advances by dt seconds.
    void Update(float dt);
    void StartFadeOut(float seconds);

    Vector3 positionOffset() const { return positionOffset_; }
    Vector3 rotationOffset() const { return rotationOffset_; }
    // The current strength factor, 0 ... 1.
    float fade() const { return fade_; }
    bool finished() const { return finished_; }
    const Settings& settings() const { return settings_; }

private:
    Settings settings_;
    float phase_[3];
    float noiseTime_ = 0.0f;
    float age_ = 0.0f;
    float fade_ = 0.0f;
    float fadeOutStart_ = -1.0f;  // age when the fade out began; negative before
    float fadeOutFrom_ = 1.0f;
    float fadeOutTime_ = 0.0f;
    std::uint32_t noiseSeed_;
    Vector3 positionOffset_;
    Vector3 rotationOffset_;
    bool finished_ = false;
};

// Smooth 1D gradient noise in about -0.5 ... 0.5 with unit lattice spacing, 0 at whole numbers.
float GradientNoise(float x, std::uint32_t seed);

// Shakes its own object: each LateUpdate it sets the Transform's local position to the rest
// position plus the sum of the running shakes' offsets, and its local rotation to the rest
// rotation turned by their rotation offsets. The rest pose is the local pose when the component
// wakes (RestPositionAndRotation sets another). Put it on a node between a camera and the
// camera's parent so that whatever moves the parent still moves the camera. Time is unscaled
// unless useUnscaledTime is off. Draws from its own random stream, seeded at construction, so
// presentation never disturbs the game's random source.
class CameraShaker : public Component {
public:
    explicit CameraShaker(std::uint64_t seed = 0x5eedu) : seed_(seed) {}

    bool useUnscaledTime = true;

    // Starts a one-off shake; the reference holds until another shake starts or the next Step.
    CameraShakeInstance& ShakeOnce(float magnitude, float roughness, float fadeInTime, float fadeOutTime,
                                   Vector3 positionInfluence = {0.15f, 0.15f, 0.15f},
                                   Vector3 rotationInfluence = {1.0f, 1.0f, 1.0f});
    CameraShakeInstance& StartShake(const CameraShakeInstance::Settings& settings);
    int runningShakes() const { return static_cast<int>(shakes_.size()); }

    void RestPositionAndRotation(Vector3 position, Quaternion rotation);
    Vector3 restPosition() const { return restPosition_; }
    Quaternion restRotation() const { return restRotation_; }

    // Advances every shake by dt and applies the sum (LateUpdate calls it with the frame's time).
    void Step(float dt);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    std::vector<CameraShakeInstance> shakes_;
    std::uint64_t seed_;
    std::uint64_t started_ = 0;
    Vector3 restPosition_;
    Quaternion restRotation_ = Quaternion::identity();
};

}  // namespace engine
