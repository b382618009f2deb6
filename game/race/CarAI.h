#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {

class CarEngine;
class DragRaceManager;
class TransmissionUpProbability;
struct CarAIConfig;

// Drives an opponent with the player's commands: during the countdown it hovers the rev gauge at
// its launch target, in the race it shifts whenever the gauge reaches its current target. Targets
// come from the learned shift distribution (as often as the designer curve says) or are plain
// random values.
class CarAI : public engine::Component {
public:
    void Inject(engine::di::Container& container) override;

    // The gauge value at which the next shift is made; during the countdown, the rev level held.
    float m_targetSwitchRange() const { return _targetSwitchRange; }

protected:
    void Start() override;
    void Update() override;

private:
    void CalcSwitchRange();

    engine::Ref<CarEngine> _carEngine;  // found on the object, not owned
    float _targetSwitchRange = 0.0f;
    engine::Ref<DragRaceManager> _dragRaceManager;
    const CarAIConfig* _config = nullptr;
    TransmissionUpProbability* _transmissionUpProbability = nullptr;
};

}  // namespace game
