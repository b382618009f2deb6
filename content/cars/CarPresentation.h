#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Template.h"

namespace engine {
class AnimationLibrary;
class AnimatorController;
class AudioClip;
class AudioMixerGroup;
class FxLibrary;
struct ParticleSystemSettings;
class Scene;
class SceneObject;
class SettingsAsset;
struct TrailSettings;
class Transform;
struct Material;
}  // namespace engine

namespace content {

// What every car's presentation is made from, read once per run from the asset "Cars/CarPresentation"
// and what it names: the car's animation controller, the effects' settings, the sounds, the shadow
// and locked-car materials and the designer's numbers. Shared by the car templates of a drawn run;
// headless runs never make one.
//
// AddTo completes a car whose model is already built below its root (the generated models' nodes:
// Graphics > Body > Bone_top, Exhaust_L, Exhaust_R; Graphics > Wheel_FL ... Wheel_RR):
//   - an Animator on Graphics, driven by the CarView on the root (also given its eight sounds on a
//     "Sounds" child and the locked-car material);
//   - a CarEffectsMaster on the root and an "Effects" group with the dust behind the driven wheels,
//     the nitro flames at the exhausts, the wing's streaks and the tire tracks, whose wheels are the
//     driven ones gathered under Graphics/DrivenWheels;
//   - a CarVibrationEffect on the body and a CarShadow beside the model.
// A model without a named node is logged by the effect that needs it, which removes itself.
// Throws engine::AssetError naming the file and the field.
class CarPresentationKit {
public:
    static constexpr const char* kAsset = "Cars/CarPresentation";

    // soundGroup: the mixer group the car sounds play through (none: straight out).
    CarPresentationKit(engine::AnimationLibrary& animations, engine::FxLibrary& effects,
                       std::shared_ptr<const engine::AudioMixerGroup> soundGroup = nullptr);
    ~CarPresentationKit();
    CarPresentationKit(const CarPresentationKit&) = delete;
    CarPresentationKit& operator=(const CarPresentationKit&) = delete;

    // carAsset ("Car04") picks the engine loop.
    void AddTo(engine::Scene& scene, engine::SceneObject& root, std::string_view carAsset) const;

    // The finish line's burst, above the finish point.
    void AddFinishEffect(engine::Scene& scene, engine::Transform& finishPoint) const;

    const std::shared_ptr<engine::Material>& shadowMaterial() const { return shadowMaterial_; }
    const std::shared_ptr<engine::Material>& closeMaterial() const { return closeMaterial_; }

private:
    struct Sound {
        std::shared_ptr<const engine::AudioClip> clip;
        float volume = 1.0f;
    };
    struct CarViewNumbers {
        float delayToSwitchAnimMin, delayToSwitchAnimMax, engineLoopFadeTime, engineLoopFadeVolumeScale,
            nitroLoopFadeTime, addPitchByGear, loopEnginePitchMin, loopEnginePitchMinStart,
            loopEnginePitchMax;
    };

    Sound ReadSound(const engine::SettingsAsset& asset, const std::string& path) const;
    std::shared_ptr<const engine::AudioClip> EngineLoopOf(std::string_view carAsset) const;

    std::shared_ptr<const engine::AnimatorController> controller_;
    CarViewNumbers carView_{};
    std::shared_ptr<engine::Material> closeMaterial_;
    std::shared_ptr<const engine::AudioMixerGroup> soundGroup_;
    std::shared_ptr<const engine::AudioClip> defaultEngineLoop_;
    std::map<std::string, std::shared_ptr<const engine::AudioClip>, std::less<>> engineLoops_;
    float engineLoopVolume_ = 1.0f;
    Sound idle_, raceStart_, redZone_, switchGear_, switchGearBad_, nitroStart_, nitroLoop_;
    float soundMinDistance_ = 1.0f;

    std::shared_ptr<const engine::ParticleSystemSettings> dust_;
    std::vector<std::string> dustWheels_;
    engine::Vector3 dustOffset_;
    std::shared_ptr<const engine::ParticleSystemSettings> nitro_;
    std::string nitroBody_;
    std::vector<std::string> exhausts_;
    bool nitroFocusRotation_ = false;
    std::shared_ptr<const engine::ParticleSystemSettings> wing_;
    engine::Vector3 wingPosition_;
    engine::Vector3 wingEulerAngles_;
    std::shared_ptr<const engine::Template> trail_;
    std::vector<std::string> drivenWheels_;
    float tracksScaleX_ = 1.0f;
    bool noDestroyOnUp_ = false;
    float vibrationWidth_ = 0.04f;
    float vibrationSpeed_ = 1.0f;
    std::shared_ptr<engine::Material> shadowMaterial_;
    engine::Vector3 shadowScale_;
    float shadowHeight_ = 0.0f;
    std::shared_ptr<const engine::ParticleSystemSettings> finish_;
    float finishHeight_ = 0.0f;
};

}  // namespace content
