#pragma once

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
class AudioMixer;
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

namespace game {
struct CarSettings;
}

namespace content {

// What every car's presentation is made from, read once per run from the asset "Cars/CarPresentation"
// and what it names: the car's animation controller, the effects' settings, the sounds, the shadow
// and locked-car materials and the designer's numbers. Shared by the car templates of a drawn run;
// headless runs never make one.
//
// AddTo completes a car whose model is already built below its root (the generated models' nodes:
// Graphics > Body > Bone_top, Exhaust_L, Exhaust_R; Graphics > Wheel_FL ... Wheel_RR):
//   - an Animator on Graphics, driven by the CarView on the root (also given its eight sounds on a
//     "Sounds" child, whose clips files in the Sounds folder replace, and the locked-car material);
//   - a CarEffectsMaster on the root and an "Effects" group with the dust behind the driven wheels,
//     the nitro flames at the exhausts, the wing's streaks and the tire tracks, whose wheels are the
//     driven ones gathered under Graphics/DrivenWheels;
//   - a CarVibrationEffect on the body and a CarShadow beside the model.
// A model without a named node is logged by the effect that needs it, which removes itself.
// Throws engine::AssetError naming the file and the field.
class CarPresentationKit {
public:
    static constexpr const char* kAsset = "Cars/CarPresentation";

    CarPresentationKit(engine::AnimationLibrary& animations, engine::FxLibrary& effects);
    ~CarPresentationKit();
    CarPresentationKit(const CarPresentationKit&) = delete;
    CarPresentationKit& operator=(const CarPresentationKit&) = delete;

    // The car sounds play through the asset's group of this mixer (until then straight out).
    void UseMixer(const engine::AudioMixer& mixer);

    // The car's settings name its clips (CarSettings::m_sounds).
    void AddTo(engine::Scene& scene, engine::SceneObject& root, const game::CarSettings& car) const;

    // The finish line's burst, above the finish point.
    void AddFinishEffect(engine::Scene& scene, engine::Transform& finishPoint) const;

    const std::shared_ptr<engine::Material>& shadowMaterial() const { return shadowMaterial_; }
    const std::shared_ptr<engine::Material>& closeMaterial() const { return closeMaterial_; }

private:
    struct Volumes {
        float idle, raceStart, engineLoop, engineLoopRedZone, switchGear, switchGearBad, nitroStart,
            nitroLoop;
    };
    struct CarViewNumbers {
        float delayToSwitchAnimMin, delayToSwitchAnimMax, engineLoopFadeTime, engineLoopFadeVolumeScale,
            nitroLoopFadeTime, addPitchByGear, loopEnginePitchMin, loopEnginePitchMinStart,
            loopEnginePitchMax;
    };

    std::shared_ptr<const engine::AnimatorController> controller_;
    CarViewNumbers carView_{};
    std::shared_ptr<engine::Material> closeMaterial_;
    std::string soundGroupName_;
    std::shared_ptr<const engine::AudioMixerGroup> soundGroup_;
    Volumes volumes_{};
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
