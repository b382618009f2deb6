#pragma once

#include <cstdint>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/Message.h"
#include "game/race/TransmissionUpRarity.h"

namespace game {

class CarEngine;
class DragRaceManager;
class TransmissionUpProbability;

// Makes a car the player's: the HUD's one control becomes drive-model commands (hold revs before
// the start, a tap shifts up). Every shift the player asks for is recorded in the shift quality
// model; good shifts show their grade as a centre text. After the tutorial race the idle engine
// revs in a few small pulses until the player first touches the control.
class CarPlayer : public engine::Component {
public:
    void Inject(engine::di::Container& container) override;

    void PushGas();
    void PopGas();
    void Transmission();

    bool m_gasPushed() const;
    float m_speed() const;
    // The current gear index (not the number of gears).
    std::int32_t m_transmissionCount() const;
    float m_transmissionValue() const;
    float m_transmissionValueLerped() const;

protected:
    void Awake() override;
    void Start() override;

private:
    void OnTransmissionUp(std::int32_t transmission, TransmissionUpRarity transmissionUpRarity,
                          float transmissionValue);
    engine::Routine AutoGassing();
    void StopAutoGassing();

    engine::Ref<CarEngine> _car;  // found on the object, not owned
    // The car's shifts, followed from Awake until this player ends.
    Subscription _onTransmissionUp;
    engine::Ref<DragRaceManager> _dragRaceManager;
    TransmissionUpProbability* _transmissionUpProbability = nullptr;
    engine::RoutineHandle _autogassingRoutine;
    bool _interacted = false;
};

}  // namespace game
