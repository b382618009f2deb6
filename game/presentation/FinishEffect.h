#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/Message.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class DragRaceManager;
class RaceCarInfo;

// The burst over the finish line. PlayFinishEffect plays it; in a race scene (with the race manager
// in the container) it is played when the first car crosses the line. Cars entered in the order only
// at game over never reach it: the winner has always really crossed.
class FinishEffect : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> m_particleSystem;

    void Inject(engine::di::Container& container) override;
    void PlayFinishEffect();

protected:
    void Awake() override;

private:
    void OnCarFinished(RaceCarInfo* car);

    engine::Ref<DragRaceManager> _dragRaceManager;
    Subscription _onCarFinished;
};

}  // namespace game
