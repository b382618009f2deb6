#pragma once

#include <cstdint>
#include <memory>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/Message.h"
#include "game/race/CarEngineByLevel.h"
#include "game/race/TransmissionUpRarity.h"

namespace game {

class DragRaceManager;

// The whole of a race car's physics. Three commands (hold gas, release gas, shift up) become a
// traction (an acceleration, units/s^2), a speed and a movement toward -z along the strip. Every
// upshift is graded by the rev gauge; good shifts burn nitro, a Bad one costs traction. The player
// controller and the AI drive it through the same operations.
//
// Frame step: traction moves toward the current gear's power and the car moves. Fixed step: drag
// and traction change the speed, once the car has launched or while the race runs for it.
class CarEngine : public engine::Component {
public:
    using TransmissionUpRarity = game::TransmissionUpRarity;

    static constexpr int MAX_NITRO_COUNT = 5;
    // Traction freeze after a shift, seconds.
    static constexpr float ENGINE_DELAY_MAX = 0.15f;

    // Every upshift: the new gear index, its grade, and the gauge read after the shift (always 0).
    Message<std::int32_t, TransmissionUpRarity, float> m_onTransmissionUp;
    Message<> m_onStartNitro;
    Message<> m_onContinueNitro;
    Message<> m_onEndNitro;

    void Inject(engine::di::Container& container) override;

    // Loads the parameters and the current gear's rate and goal.
    void SetEngine(std::shared_ptr<const CarEngineByLevel> carEngineBy);
    // Starts (launch shift, gas held) or stops (gas released, coasting) the race for this car.
    void SetEnabled(bool enable);
    bool CanGearUp() const;
    void TransmissionUp();
    // The grade a shift would get now.
    TransmissionUpRarity GetTransmissionUpRarity() const;
    void UseNitro();
    void CancelNitro();
    // Gas input counts only while the race is not running for this car (before the start and after
    // its finish); during the race the gas is held.
    void PushGas();
    void PopGas();
    // Traction between the previous gear's power (0 in gear 0) and the current one's.
    void SetCurrentTractionRatio(float ratio);

    float m_speed() const { return _speed; }
    std::int32_t m_transmission() const { return m_transmission_; }
    // Number of gears, 0 before SetEngine.
    std::int32_t m_transmissionCount() const;
    // The rev gauge: how far traction has climbed in the current gear, 0...1.
    float m_transmissionValue() const;
    // The gauge for display and pitch: sweeps from the pre-shift reading to 0 during the freeze.
    float m_transmissionValueLerped() const;
    // Current traction, units/s^2.
    float m_currentTraction() const { return _currentTraction; }
    // The gauge reading the last shift was graded by.
    float m_lastShiftValue() const { return _oldTransmissionValue; }
    bool m_gasPushed() const { return _gasPushed; }
    std::int32_t m_nitroCount() const { return m_nitroCount_; }
    bool m_engineEnabled() const { return m_engineEnabled_; }
    bool m_isUsingNitro() const { return m_isUsingNitro_; }
    // Null until SetEngine.
    const CarEngineByLevel* m_carEngineData() const { return m_carEngineData_.get(); }
    // The car's world z. The race manager and the engine both ask every frame, so the value is kept
    // until the frame ends or the car moves.
    float m_worldZ() const;

protected:
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

private:
    engine::Routine NitroRoutine();
    engine::Routine TransmissionWaiter();
    void LoadGear();
    void UpdateTraction(float dt);
    void Move(float dt);

    std::shared_ptr<const CarEngineByLevel> m_carEngineData_;
    engine::Ref<DragRaceManager> _dragRaceManager;
    engine::Transform* _transform = nullptr;
    float _currentTraction = 0.0f;
    float _oldTraction = 0.0f;
    float _tScale = 0.0f;
    float _target = 0.0f;
    engine::RoutineHandle _nitroRoutine;
    std::int32_t _nitroUseCount = 0;
    bool _transmissionEnabled = false;
    bool _gasPushed = false;
    float _speed = 0.0f;
    std::int32_t m_nitroCount_ = 0;
    bool m_engineEnabled_ = false;
    std::int32_t m_transmission_ = 0;
    bool m_isUsingNitro_ = false;
    float _engineDelay = 0.0f;
    float _oldTransmissionValue = 0.0f;
    mutable float _worldZ = 0.0f;
    mutable float _worldZLocal = 0.0f;  // the local z and frame the kept world z belongs to
    mutable int _worldZFrame = -1;
};

}  // namespace game
