#pragma once

#include <map>

#include "engine/scene/Object.h"
#include "game/core/SceneSingleton.h"
#include "game/race/DragRaceManager.h"

namespace engine {
class AudioSource;
}

namespace game {

class AudioMixerController;

// Follows the race manager of the current race scene: for each race state it plays that state's
// sound (stopping the previous state's), moves the mixer to the snapshot of the game's phase (menu,
// race, reward) and runs the racing ambience from the start of a race to its game over. One instance
// for the whole run (a scene singleton kept across loads); each new race scene's manager announces
// itself through DragRaceManager::ON_CREATE and is followed from then on.
//
// Every audio source is optional: the steps that use an absent one are skipped.
class SoundsManager final : public SceneSingleton<SoundsManager> {
public:
    using RaceState = DragRaceManager::RaceState;

    // --- designer-set ---
    engine::Ref<engine::AudioSource> m_runGameSound;  // played once when the manager starts
    engine::Ref<engine::AudioSource> m_globalMusic;   // started when the manager starts
    engine::Ref<engine::AudioSource> m_mainMenuSound;
    engine::Ref<engine::AudioSource> m_startingSound;
    engine::Ref<engine::AudioSource> m_racingSound;
    engine::Ref<engine::AudioSource> m_playerFinishedSound;
    engine::Ref<engine::AudioSource> m_gameOver;
    engine::Ref<engine::AudioSource> m_racingAmbient;

    void Inject(engine::di::Container& container) override;

    void OnDragRaceManagerCreate(DragRaceManager* dragRaceManager);
    void OnRaceStateChanged(RaceState prevState, RaceState newState);

    DragRaceManager* m_dragRaceManager() const { return _dragRaceManager.get(); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void ApplySnapshot(RaceState newState);

    AudioMixerController* _audioMixerController = nullptr;
    Subscription _onDragRaceManagerCreate;
    Subscription _onRaceStateChanged;  // to the followed manager's state; ends itself with that manager
    std::map<RaceState, engine::Ref<engine::AudioSource>> _stateSounds;
    engine::Ref<DragRaceManager> _dragRaceManager;
    // The followed manager's last state, kept for when that manager is gone (its scene unloaded).
    RaceState _lastRaceState = RaceState::None;
    bool _following = false;
};

}  // namespace game
