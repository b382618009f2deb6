/*
 * Builds the race scene's audio sources from one settings asset and hands each to the component
 * field that plays it. Injection does it in one pass: it leaves early without audio, then makes
 * the countdown source, the sound manager's sources and the garage's. A local helper makes each of
 * them and records it in sources_, which goes to a SoundReplacements component at the end. The
 * screens have to be injected first, because the garage view is reached through them.
 */
#include "content/scenes/RaceSounds.h"

#include <memory>
#include <string>
#include <utility>

#include "content/audio/SoundReplacements.h"
#include "content/audio/SoundSources.h"
#include "content/audio/UiSoundSource.h"
#include "content/scenes/RaceScreens.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/di/Container.h"
#include "engine/resources/SettingsAsset.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/audio/AudioMixerController.h"
#include "game/audio/SoundsManager.h"
#include "game/race/DragRaceManager.h"
#include "game/ui/GarageMenuView.h"

namespace content {

namespace {
// The sound manager's sources, by their fields' names in the asset.
struct StateSource {
    // Used twice: as the last part of the asset path and as the name of the object that carries
    // the source.
    const char* field;
    // A pointer to member lets one loop fill a different field of the manager for each row.
    engine::Ref<engine::AudioSource> game::SoundsManager::*member;
};
constexpr StateSource kStateSources[] = {
    {"m_runGameSound", &game::SoundsManager::m_runGameSound},
    {"m_globalMusic", &game::SoundsManager::m_globalMusic},
    {"m_mainMenuSound", &game::SoundsManager::m_mainMenuSound},
    {"m_startingSound", &game::SoundsManager::m_startingSound},
    {"m_racingSound", &game::SoundsManager::m_racingSound},
    {"m_playerFinishedSound", &game::SoundsManager::m_playerFinishedSound},
    {"m_gameOver", &game::SoundsManager::m_gameOver},
    {"m_racingAmbient", &game::SoundsManager::m_racingAmbient},
};
}  // namespace

void RaceSounds::Inject(engine::di::Container& container) {
    auto* controller = container.TryResolve<game::AudioMixerController>();
    // The controller is tested before its settings are read. When any part is absent nothing is
    // built and soundsManager_ stays empty.
    if (container.TryResolve<engine::AudioSystem>() == nullptr || controller == nullptr ||
        controller->m_settings().m_audioMixer == nullptr) {
        return;
    }
    const engine::AudioMixer& mixer = *controller->m_settings().m_audioMixer;
    const auto asset = engine::SettingsAsset::Load(kAsset);
    engine::Scene& scene = gameObject().scene();
    // Sources are made through this helper so that they land in sources_; one made without it
    // would not reach the SoundReplacements component.
    const auto add = [&](engine::SceneObject& object,
                         const SoundSourceSettings& settings) -> engine::AudioSource& {
        engine::AudioSource& source = AddSoundSource(container, object, settings, mixer);
        sources_.emplace_back(source);
        return source;
    };

    if (game::DragRaceManager* manager = m_dragRaceManager.get()) {
        // When Read gives no settings, no object is created and the manager's field keeps what it
        // had.
        if (const auto settings = SoundSourceSettings::Read(asset, "m_startCounterSound", mixer)) {
            engine::SceneObject& object = scene.CreateObject("StartCounterSound", &manager->transform());
            manager->m_startCounterSound = add(object, *settings);
        }
    }

    // The sources are the manager's children, so they go with it when it is kept for the run.
    engine::SceneObject& managerObject = scene.CreateObject("SoundsManager");
    auto& sounds = container.AddComponent<game::SoundsManager>(managerObject);
    soundsManager_ = sounds;
    for (const StateSource& state : kStateSources) {
        // For example, the row "m_runGameSound" reads the asset field
        // "m_soundsManager.m_runGameSound".
        const std::string path = std::string("m_soundsManager.") + state.field;
        if (const auto settings = SoundSourceSettings::Read(asset, path, mixer)) {
            engine::SceneObject& object = scene.CreateObject(state.field, &managerObject.transform());
            sounds.*state.member = add(object, *settings);
        }
    }

    RaceScreens* screens = FindRaceScreens(&scene);
    if (game::GarageMenuView* garage = screens != nullptr ? screens->garage : nullptr) {
        const auto garageSound = [&](const char* field) -> std::shared_ptr<game::UiAudioSource> {
            const auto settings = SoundSourceSettings::Read(asset, std::string("m_garage.") + field, mixer);
            if (!settings) {
                return nullptr;
            }
            engine::SceneObject& object = scene.CreateObject(field, &garage->transform());
            return std::make_shared<UiSoundSource>(add(object, *settings));
        };
        garage->m_openCarSound = garageSound("m_openCarSound");
        garage->m_carSwipeSound = garageSound("m_carSwipeSound");
    }
    // This comes last because it moves the list away: a source added to sources_ afterwards would
    // not be handed over.
    gameObject().AddComponent<SoundReplacements>(std::move(sources_));
}

game::SoundsManager* RaceSounds::soundsManager() const {
    return soundsManager_.get();
}

RaceSounds& AddRaceSounds(engine::Scene& scene, game::DragRaceManager& manager) {
    auto& sounds = scene.CreateObject("RaceSounds").AddComponent<RaceSounds>();
    // Inject reads this reference for the countdown source, so it has to be set before the scene
    // is injected.
    sounds.m_dragRaceManager = manager;
    return sounds;
}

}  // namespace content
