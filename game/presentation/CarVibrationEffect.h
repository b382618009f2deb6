#pragma once

#include <cstdint>

#include "engine/random/RandomStream.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/Message.h"
#include "game/race/TransmissionUpRarity.h"

namespace game {

class CarEngine;

// Shakes the car's body sideways once the race is on: from the launch (the first shift into gear 1 or
// higher) the body's local x wanders between targets drawn in x0 ± m_width / 2 (x0 its local x on
// creation) at m_speed units per second, never passing a target, drawing the next one once it is
// within THRESHOLD; it goes on until the object ends. The garage car has no engine and never shakes.
//
// On the body itself or on the car's root: the engine is the CarEngine on this object or above it.
// The targets come from the object's own presentation stream. A range of 2 × THRESHOLD or less holds
// no target far enough from every position; such a car logs an error and does not shake.
class CarVibrationEffect : public engine::Component {
public:
    static constexpr float THRESHOLD = 0.01f;

    // --- designer-set ---
    float m_width = 0.04f;
    float m_speed = 1.0f;

    void StartVibration(std::int32_t i, TransmissionUpRarity transmissionUpRarity, float transmissionValue);

    float m_minX() const { return _minX; }
    float m_maxX() const { return _maxX; }
    bool m_isStarted() const { return _started; }
    float m_target() const { return _target; }

protected:
    void Awake() override;

private:
    engine::Routine VibrationEffect();
    void NextTarget();

    float _minX = 0.0f;
    float _maxX = 0.0f;
    float _target = 0.0f;
    bool _started = false;
    engine::Ref<CarEngine> _carEngine;
    Subscription _onTransmissionUp;
    engine::RandomStream _random;
};

}  // namespace game
