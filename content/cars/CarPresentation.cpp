/*
 * Reads the look and sound settings shared by the cars from one asset and builds them onto car
 * objects. The constructor does the reading and checking, UseMixer then resolves the sound group,
 * and AddTo, being const, copies the stored values into new components and child objects for each
 * car. UseMixer has to run before AddTo, because a source takes the group once, when it is
 * created. Materials, particle settings and the tire track template are held by the kit and shared
 * between cars; AddFinishEffect uses the same store for an effect that belongs to a finish point
 * instead of a car.
 */
#include "content/cars/CarPresentation.h"

#include <array>
#include <nlohmann/json.hpp>

#include "content/audio/GameClips.h"
#include "content/audio/SoundReplacements.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/fx/FxLibrary.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Trail.h"
#include "engine/log/Log.h"
#include "engine/render/Material.h"
#include "engine/resources/AssetError.h"
#include "engine/resources/SettingsAsset.h"
#include "engine/scene/Scene.h"
#include "game/presentation/CarDustEffect.h"
#include "game/presentation/CarEffectsMaster.h"
#include "game/presentation/CarNitroEffect.h"
#include "game/presentation/CarShadow.h"
#include "game/presentation/CarTireTracksEffect.h"
#include "game/presentation/CarVibrationEffect.h"
#include "game/presentation/CarView.h"
#include "game/presentation/CarWing.h"
#include "game/presentation/FinishEffect.h"
#include "game/progress/CarSettings.h"

namespace content {

namespace {

engine::Vector3 ReadVector(const engine::SettingsAsset& asset, const std::string& path) {
    const auto v = asset.Get<std::array<float, 3>>(path);
    return {v[0], v[1], v[2]};
}

engine::Color ReadColor(const engine::SettingsAsset& asset, const std::string& path) {
    const auto c = asset.Get<std::array<float, 4>>(path);
    return {c[0], c[1], c[2], c[3]};
}

// Settings the effect cannot do without: a missing or broken file is the asset's error.
template <class Settings>
std::shared_ptr<const Settings> NeedSettings(std::shared_ptr<const Settings> settings,
                                             const engine::SettingsAsset& asset, const std::string& path) {
    // Turns a null result into an error that names the asset and the field, so the constructor
    // fails at once and AddTo never hands null settings to an effect.
    if (!settings) {
        throw engine::AssetError(asset.file(), path, "names effect settings that cannot be read");
    }
    return settings;
}

// The blend mode follows from the alpha given here: 0.5 makes a blended material, 1.0 an opaque
// one. It is chosen once, at creation.
std::shared_ptr<engine::Material> FlatMaterial(std::string name, engine::Color color) {
    auto material = std::make_shared<engine::Material>(
        std::move(name), color, engine::Shading::Unlit,
        color.a < 1.0f ? engine::BlendMode::Alpha : engine::BlendMode::Opaque);
    return material;
}

// The offset `at` is in the parent's own frame, so a child of a turned or scaled parent is
// displaced along the parent's axes.
engine::SceneObject& Child(engine::Scene& scene, engine::Transform& parent, const char* name,
                           engine::Vector3 at = engine::Vector3::zero()) {
    engine::SceneObject& object = scene.CreateObject(name, &parent);
    object.transform().localPosition(at);
    return object;
}

}  // namespace

CarPresentationKit::CarPresentationKit(engine::AnimationLibrary& animations, engine::FxLibrary& effects) {
    const auto asset = engine::SettingsAsset::Load(kAsset);
    controller_ = animations.Controller(asset.Get<std::string>("m_controller"));
    // The list is positional and its values are all floats, so two swapped lines would still
    // compile and quietly exchange settings. Keep the order in step with the fields of carView_.
    carView_ = {asset.GetInRange<float>("m_carView.m_delayToSwitchAnimMin", 0.0f, 600.0f),
                asset.GetInRange<float>("m_carView.m_delayToSwitchAnimMax", 0.0f, 600.0f),
                asset.GetInRange<float>("m_carView.m_engineLoopFadeTime", 0.0f, 60.0f),
                asset.GetInRange<float>("m_carView.m_engineLoopFadeVolumeScale", 0.0f, 1.0f),
                asset.GetInRange<float>("m_carView.m_nitroLoopFadeTime", 0.0f, 60.0f),
                asset.Get<float>("m_carView.m_addPitchByGear"),
                asset.Get<float>("m_carView.m_loopEnginePitchMin"),
                asset.Get<float>("m_carView.m_loopEnginePitchMinStart"),
                asset.Get<float>("m_carView.m_loopEnginePitchMax")};
    // The range checks look at each delay alone, so the pair is compared here: a minimum of 5 with
    // a maximum of 3 passes both ranges and is refused here. Equal values are allowed.
    if (carView_.delayToSwitchAnimMax < carView_.delayToSwitchAnimMin) {
        throw engine::AssetError(asset.file(), "m_carView.m_delayToSwitchAnimMax",
                                 "must not be below the minimum");
    }
    closeMaterial_ = FlatMaterial("LockedCar", ReadColor(asset, "m_carView.m_closeColor"));

    soundGroupName_ = asset.Get<std::string>("m_sounds.m_mixerGroup");
    const auto volume = [&](const char* name) {
        return asset.GetInRange<float>(std::string("m_sounds.m_volumes.") + name, 0.0f, 1.0f);
    };
    // Positional as well, and in a different order from the one in which AddTo creates the
    // sources: idle comes first here, the engine loop there.
    volumes_ = {volume("m_idle"),       volume("m_raceStart"),
                volume("m_engineLoop"), volume("m_engineLoopRedZone"),
                volume("m_switchGear"), volume("m_switchGearBad"),
                volume("m_nitroStart"), volume("m_nitroLoop")};
    soundMinDistance_ = asset.GetInRange<float>("m_sounds.m_minDistance", 0.01f, 1000.0f);

    dust_ = NeedSettings(effects.ParticleSystem(asset.Get<std::string>("m_dust.m_settings")), asset,
                         "m_dust.m_settings");
    dustWheels_ = asset.Get<std::vector<std::string>>("m_dust.m_wheels");
    dustOffset_ = ReadVector(asset, "m_dust.m_targetOffset");
    nitro_ = NeedSettings(effects.ParticleSystem(asset.Get<std::string>("m_nitro.m_settings")), asset,
                          "m_nitro.m_settings");
    nitroBody_ = asset.Get<std::string>("m_nitro.m_body");
    exhausts_ = asset.Get<std::vector<std::string>>("m_nitro.m_exhausts");
    nitroFocusRotation_ = asset.Get<bool>("m_nitro.m_focusRotation");
    wing_ = NeedSettings(effects.ParticleSystem(asset.Get<std::string>("m_wing.m_settings")), asset,
                         "m_wing.m_settings");
    wingPosition_ = ReadVector(asset, "m_wing.m_position");
    wingEulerAngles_ = ReadVector(asset, "m_wing.m_eulerAngles");
    auto trail = NeedSettings(effects.Trail(asset.Get<std::string>("m_tireTracks.m_trail")), asset,
                              "m_tireTracks.m_trail");
    // The template's function captures the trail settings by value, so they live as long as the
    // template does. Each call makes a fresh "TireTrack" object with its own Trail, while all of
    // them share the one settings object.
    trail_ = std::make_shared<const engine::Template>(engine::Template{
        "TireTrack", [trail](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
            engine::SceneObject& mark = scene.CreateObject("TireTrack", parent);
            mark.AddComponent<engine::Trail>().settings(trail);
            return mark;
        }});
    drivenWheels_ = asset.Get<std::vector<std::string>>("m_tireTracks.m_wheels");
    tracksScaleX_ = asset.Get<float>("m_tireTracks.m_scaleX");
    noDestroyOnUp_ = asset.Get<bool>("m_tireTracks.m_noDestroyOnUp");
    vibrationWidth_ = asset.GetInRange<float>("m_vibration.m_width", 0.0f, 10.0f);
    vibrationSpeed_ = asset.GetInRange<float>("m_vibration.m_speed", 0.0f, 100.0f);
    shadowMaterial_ = FlatMaterial("CarShadow", ReadColor(asset, "m_shadow.m_color"));
    shadowScale_ = ReadVector(asset, "m_shadow.m_scale");
    shadowHeight_ = asset.Get<float>("m_shadow.m_height");
    finish_ = NeedSettings(effects.ParticleSystem(asset.Get<std::string>("m_finish.m_settings")), asset,
                           "m_finish.m_settings");
    finishHeight_ = asset.Get<float>("m_finish.m_height");
}

CarPresentationKit::~CarPresentationKit() = default;

// Unlike the broken effect settings in the constructor, an unknown group is logged and not thrown:
// soundGroup_ stays null and cars can still be built. Calling this again affects cars added later;
// sources that exist keep the group they were given.
void CarPresentationKit::UseMixer(const engine::AudioMixer& mixer) {
    soundGroup_ = mixer.FindGroup(soundGroupName_);
    if (!soundGroup_) {
        engine::log::Error(engine::AssetError(std::string(kAsset) + ".json", "m_sounds.m_mixerGroup",
                                              "the game mixer has no group \"" + soundGroupName_ + "\"")
                               .what());
    }
}

// Without a "CarBase/Graphics" node the car still gets its view, sounds, dust, wing and track
// components, but no animator, driven wheel node, nitro flames, body vibration or shadow, since
// those hang on nodes of the model.
void CarPresentationKit::AddTo(engine::Scene& scene, engine::SceneObject& root,
                               const game::CarSettings& car) const {
    engine::Transform& node = root.transform();
    engine::Transform* graphics = node.Find("CarBase/Graphics");
    game::CarView& view = root.AddComponent<game::CarView>();
    if (graphics != nullptr) {
        graphics->gameObject().AddComponent<engine::Animator>().controller(controller_);
        view.m_graphics = graphics->gameObject().ref();
    }
    view.m_delayToSwitchAnimMin = carView_.delayToSwitchAnimMin;
    view.m_delayToSwitchAnimMax = carView_.delayToSwitchAnimMax;
    view.m_engineLoopFadeTime = carView_.engineLoopFadeTime;
    view.m_engineLoopFadeVolumeScale = carView_.engineLoopFadeVolumeScale;
    view.m_nitroLoopFadeTime = carView_.nitroLoopFadeTime;
    view.m_addPitchByGear = carView_.addPitchByGear;
    view.m_loopEnginePitchMin = carView_.loopEnginePitchMin;
    view.m_loopEnginePitchMinStart = carView_.loopEnginePitchMinStart;
    view.m_loopEnginePitchMax = carView_.loopEnginePitchMax;
    view.m_closeMaterial = closeMaterial_;

    engine::SceneObject& sounds = Child(scene, node, "Sounds");
    // Gives each sound a child object of its own, so that each has a separate clip, volume and
    // loop flag. The clip comes through GameClip with no built-in one to stand in, and cars naming
    // the same clip share it.
    const auto source = [&](const char* name, const std::string& clip, float volume, bool loop) {
        engine::AudioSource& s = Child(scene, sounds.transform(), name).AddComponent<engine::AudioSource>();
        s.clip(GameClip(clip));
        s.volume(volume);
        s.loop(loop);
        s.minDistance = soundMinDistance_;
        s.outputAudioMixerGroup(soundGroup_);
        return engine::Ref<engine::AudioSource>(s);
    };
    const game::CarSettings::Sounds& clips = car.m_sounds;
    // Sounds that last as long as a state (engine, idle, red zone, nitro) loop; the start and gear
    // sounds play through once.
    view.m_audioSource = source("EngineLoop", clips.m_engineLoop, volumes_.engineLoop, true);
    view.m_audioSourceIdle = source("Idle", clips.m_idle, volumes_.idle, true);
    view.m_audioSourceRaceStart = source("RaceStart", clips.m_raceStart, volumes_.raceStart, false);
    view.m_audioSourceEngineLoopRedZone =
        source("RedZone", clips.m_engineLoopRedZone, volumes_.engineLoopRedZone, true);
    view.m_audioSourceSwitchGear = source("SwitchGear", clips.m_switchGear, volumes_.switchGear, false);
    view.m_audioSourceSwitchGearBad =
        source("SwitchGearBad", clips.m_switchGearBad, volumes_.switchGearBad, false);
    view.m_audioSourceNitroStart = source("NitroStart", clips.m_nitroStart, volumes_.nitroStart, false);
    view.m_audioSourceNitroLoop = source("NitroLoop", clips.m_nitroLoop, volumes_.nitroLoop, true);
    // Files in the Sounds folder replace the car's clips too.
    sounds.AddComponent<SoundReplacements>(std::vector<engine::Ref<engine::AudioSource>>{
        view.m_audioSource, view.m_audioSourceIdle, view.m_audioSourceRaceStart,
        view.m_audioSourceEngineLoopRedZone, view.m_audioSourceSwitchGear, view.m_audioSourceSwitchGearBad,
        view.m_audioSourceNitroStart, view.m_audioSourceNitroLoop});

    // The tire tracks follow the driven wheels, gathered under one node of their own.
    if (graphics != nullptr) {
        // The name is a link: CarTireTracksEffect is given the same "DrivenWheels" string below,
        // so the two must change together.
        engine::SceneObject& driven = Child(scene, *graphics, "DrivenWheels");
        for (const std::string& wheel : drivenWheels_) {
            // A wheel name the model lacks is skipped without a message, so the node may end up
            // with fewer wheels than the asset lists, or none.
            if (engine::Transform* found = graphics->Find(wheel)) {
                found->SetParent(&driven.transform(), true);
            }
        }
    }

    root.AddComponent<game::CarEffectsMaster>();
    engine::SceneObject& effects = Child(scene, node, "Effects");
    // One object per wheel, each with its own particle system: two names in the asset give two
    // "Dust" objects that share the settings dust_ but follow different wheels.
    for (const std::string& wheel : dustWheels_) {
        engine::SceneObject& object = Child(scene, effects.transform(), "Dust");
        auto& system = object.AddComponent<engine::ParticleSystem>();
        system.settings(dust_);
        auto& dust = object.AddComponent<game::CarDustEffect>();
        dust.m_dustEffects.emplace_back(system);
        dust.m_targetWheelName = wheel;
        dust.m_targetOffset = dustOffset_;
    }
    engine::SceneObject& nitroObject = Child(scene, effects.transform(), "Nitro");
    auto& nitro = nitroObject.AddComponent<game::CarNitroEffect>();
    nitro.m_targetBodyName = nitroBody_;
    nitro.m_focusRotation = nitroFocusRotation_;
    for (const std::string& exhaust : exhausts_) {
        // Exhausts are looked up below the body, so a name "PipeL" is searched as "Body/PipeL"
        // under Graphics. One the model does not have gets no flame, and the others are still
        // built.
        const engine::Transform* mouth = graphics != nullptr ? graphics->Find("Body/" + exhaust) : nullptr;
        if (mouth == nullptr) {
            continue;
        }
        // The flame is placed at the mouth's world position once, while the car is built. It is a
        // child of the nitro object and not of the mouth, so afterwards it moves with the nitro
        // object. The half turn about the vertical axis is applied in the car's own frame, so it
        // points backwards whichever way the car stands.
        engine::SceneObject& flame = Child(scene, nitroObject.transform(), "Flame");
        // Along the car's back, out of the pipe.
        flame.transform().SetPositionAndRotation(
            mouth->position(), node.rotation() * engine::Quaternion::Euler(0.0f, 180.0f, 0.0f));
        flame.AddComponent<engine::ParticleSystem>().settings(nitro_);
    }
    // Position and angles are both relative to the "Effects" node, so the wing effect keeps its
    // place on the car wherever the car is.
    engine::SceneObject& wingObject = Child(scene, effects.transform(), "Wing", wingPosition_);
    wingObject.transform().localEulerAngles(wingEulerAngles_);
    auto& wingSystem = wingObject.AddComponent<engine::ParticleSystem>();
    wingSystem.settings(wing_);
    wingObject.AddComponent<game::CarWing>().m_wingEffect = wingSystem;
    auto& tracks = Child(scene, effects.transform(), "TireTracks").AddComponent<game::CarTireTracksEffect>();
    tracks.m_wheelsObject = "DrivenWheels";
    tracks.m_trail = trail_;
    tracks.m_scaleX = tracksScaleX_;
    tracks.m_noDestroyOnUp = noDestroyOnUp_;

    if (graphics != nullptr) {
        if (engine::Transform* body = graphics->Find("Body")) {
            auto& shake = body->gameObject().AddComponent<game::CarVibrationEffect>();
            shake.m_width = vibrationWidth_;
            shake.m_speed = vibrationSpeed_;
        }
        // The shadow is a sibling of Graphics, under "CarBase", so it inherits neither the motion
        // of Graphics nor the shaking of the body. The parent cannot be null here, as Graphics was
        // found through the path "CarBase/Graphics".
        engine::SceneObject& shadowObject =
            Child(scene, *graphics->parent(), "Shadow", {0.0f, shadowHeight_, 0.0f});
        auto& shadow = shadowObject.AddComponent<game::CarShadow>();
        shadow.m_carMesh = graphics->gameObject().ref();
        shadow.m_shadowMaterial = shadowMaterial_;
        shadow.m_shadowScale = shadowScale_;
    }
}

// Needs neither a car nor UseMixer, just the settings read by the constructor. The height is
// measured along the finish point's own up axis, and each call adds another effect object, so call
// it once per finish point.
void CarPresentationKit::AddFinishEffect(engine::Scene& scene, engine::Transform& finishPoint) const {
    engine::SceneObject& object = Child(scene, finishPoint, "FinishEffect", {0.0f, finishHeight_, 0.0f});
    auto& system = object.AddComponent<engine::ParticleSystem>();
    system.settings(finish_);
    object.AddComponent<game::FinishEffect>().m_particleSystem = system;
}

}  // namespace content
