/*
 * Keeps one sound per race state, the racing ambience and the mixer snapshot in step with the race
 * manager being followed. Start fills the state table, then takes up a manager that already exists
 * and listens for later ones; both ways lead to OnDragRaceManagerCreate, which subscribes to the
 * manager and replays its current state. The switching itself happens in OnRaceStateChanged.
 * Without Inject the sounds still play, but no snapshot is applied.
 */
#include "game/audio/SoundsManager.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/di/Container.h"
#include "engine/scene/Engine.h"
#include "game/audio/AudioMixerController.h"
#include "game/core/Log.h"

namespace game {

namespace {
void PlayIfSet(const engine::Ref<engine::AudioSource>& source) {
    if (engine::AudioSource* s = source.get()) {
        s->Play();
    }
}
void StopIfSet(const engine::Ref<engine::AudioSource>& source) {
    if (engine::AudioSource* s = source.get()) {
        s->Stop();
    }
}
void TransitionIfSet(const std::shared_ptr<const engine::AudioMixerSnapshot>& snapshot) {
    if (snapshot) {
        snapshot->TransitionTo(0.0f);
    }
}
}  // namespace

void SoundsManager::Inject(engine::di::Container& container) {
    _audioMixerController = &container.Resolve<AudioMixerController>("SoundsManager");
}

void SoundsManager::Start() {
    // A second copy removes itself at the end of its first frame; it must not act before.
    if (m_Instance() != this) {
        return;
    }
    // The table is filled before any manager is followed, because following one immediately looks
    // up the sound of its current state.
    _stateSounds[RaceState::None] = m_mainMenuSound;
    _stateSounds[RaceState::Starting] = m_startingSound;
    _stateSounds[RaceState::Racing] = m_racingSound;
    _stateSounds[RaceState::PlayerFinished] = m_playerFinishedSound;
    _stateSounds[RaceState::GameOver] = m_gameOver;
    _onDragRaceManagerCreate =
        DragRaceManager::ON_CREATE.SubscribeScoped({this, &SoundsManager::OnDragRaceManagerCreate});
    DragRaceManager* found = engine().FindObjectOfType<DragRaceManager>();
    Log::AssertIfNull(found, "dragRaceManager is null", &gameObject());
    // Without a race manager there is nothing to follow until one announces itself.
    if (found != nullptr) {
        OnDragRaceManagerCreate(found);
    }
    PlayIfSet(m_runGameSound);
    PlayIfSet(m_globalMusic);
}

void SoundsManager::OnDestroy() {
    _onDragRaceManagerCreate.Reset();
    _onRaceStateChanged.Reset();
    SceneSingleton::OnDestroy();
}

void SoundsManager::OnDragRaceManagerCreate(DragRaceManager* dragRaceManager) {
    Log::AssertIfNull(dragRaceManager, "dragRaceManager is null", &gameObject());
    if (dragRaceManager == nullptr) {
        return;
    }
    // For the first manager both states passed on are equal, so its current sound is simply
    // started.
    RaceState prevState = dragRaceManager->m_raceState.m_curState();
    // For a later manager the old one's state is the previous state, so its sound is stopped: if
    // the old race stood at GameOver and the new one is at None, m_gameOver stops and
    // m_mainMenuSound starts. When the old manager is already gone, the last state recorded from
    // it is used.
    if (_following) {
        if (const DragRaceManager* previous = _dragRaceManager.get()) {
            _lastRaceState = previous->m_raceState.m_curState();
        }
        prevState = _lastRaceState;
    }
    _dragRaceManager = dragRaceManager;
    _following = true;
    // Replacing the subscription ends the one to the previous manager, when that still lives.
    _onRaceStateChanged = dragRaceManager->m_raceState.m_onStateChange.SubscribeScoped(
        {this, &SoundsManager::OnRaceStateChanged});
    OnRaceStateChanged(prevState, dragRaceManager->m_raceState.m_curState());
}

void SoundsManager::OnRaceStateChanged(RaceState prevState, RaceState newState) {
    _lastRaceState = newState;
    if (const auto previous = _stateSounds.find(prevState); previous != _stateSounds.end()) {
        StopIfSet(previous->second);
    }
    if (const auto next = _stateSounds.find(newState); next != _stateSounds.end()) {
        // Stopped first, so it starts from its beginning even when it was playing.
        StopIfSet(next->second);
        PlayIfSet(next->second);
    }
    if (_audioMixerController != nullptr) {
        ApplySnapshot(newState);
    }
    // The ambience starts at Starting and plays on through Racing and PlayerFinished, which do not
    // touch it, until GameOver.
    if (newState == RaceState::GameOver) {
        StopIfSet(m_racingAmbient);
    } else if (newState == RaceState::Starting) {
        PlayIfSet(m_racingAmbient);
    }
}

// Racing and PlayerFinished choose no snapshot, so the one set at Starting holds until GameOver. A
// snapshot the settings leave out is skipped, and the mixer stays as it was.
void SoundsManager::ApplySnapshot(RaceState newState) {
    const AudioMixerController::Settings& settings = _audioMixerController->m_settings();
    switch (newState) {
        case RaceState::GameOver:
            TransitionIfSet(settings.m_InRewardSnapshot);
            break;
        case RaceState::Starting:
            TransitionIfSet(settings.m_InGameSnapshot);
            break;
        case RaceState::None:
            TransitionIfSet(settings.m_inMainMenuSnapshot);
            break;
        case RaceState::Racing:
        case RaceState::PlayerFinished:
            break;
    }
}

}  // namespace game
