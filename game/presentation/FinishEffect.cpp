/*
 * Plays a particle burst when the race manager reports the first finisher. Inject must run before
 * Awake, which subscribes only if a manager was resolved; without one, PlayFinishEffect can still
 * be called directly.
 */
#include "game/presentation/FinishEffect.h"

#include "engine/di/Container.h"
#include "engine/fx/ParticleSystem.h"
#include "game/race/DragRaceManager.h"

namespace game {

void FinishEffect::Inject(engine::di::Container& container) {
    _dragRaceManager = container.TryResolve<DragRaceManager>();
}

void FinishEffect::Awake() {
    if (DragRaceManager* manager = _dragRaceManager.get()) {
        _onCarFinished = manager->m_onCarFinished.SubscribeScoped({this, &FinishEffect::OnCarFinished});
    }
}

void FinishEffect::OnCarFinished(RaceCarInfo*) {
    // The list must already hold the reported car: size 1 means first, later finishers play
    // nothing.
    if (const DragRaceManager* manager = _dragRaceManager.get();
        manager && manager->m_finishedCars().size() == 1) {
        PlayFinishEffect();
    }
}

void FinishEffect::PlayFinishEffect() {
    if (engine::ParticleSystem* system = m_particleSystem.get()) {
        system->Play();
    }
}

}  // namespace game
