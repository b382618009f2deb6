/*
 * Simulates one car from gas and shift input to movement along the strip. UpdateTraction moves
 * traction toward a goal made of gear power, gas and nitro; FixedUpdate turns traction and drag
 * into speed; Move turns speed into position and tells the race manager about crossed lines.
 * LoadGear caches the gear's rate and power, so it has to follow every change of gear or data. The
 * gauge runs from the traction at the last shift to that cached power, and each shift is graded by
 * it.
 */
#include "game/race/CarEngine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/di/Container.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Matrix4x4.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "game/race/DragRaceManager.h"
#include "game/race/Track.h"
#include "game/util/LerpUtils.h"

namespace game {

namespace {
// A table entry for the gear, the last entry past the end (a shorter table is reported when the
// parameters are built), 0 for an empty table.
float GearEntry(const std::vector<float>& table, int gear) {
    if (table.empty()) {
        return 0.0f;
    }
    return table[static_cast<std::size_t>(std::clamp(gear, 0, static_cast<int>(table.size()) - 1))];
}
}  // namespace

void CarEngine::Inject(engine::di::Container& container) {
    _dragRaceManager = container.TryResolve<DragRaceManager>();
}

void CarEngine::Awake() {
    _transform = &transform();
}

// Gear, traction and nitro carry over, so new data changes only the parameters the car runs on.
void CarEngine::SetEngine(std::shared_ptr<const CarEngineByLevel> carEngineBy) {
    m_carEngineData_ = std::move(carEngineBy);
    LoadGear();
}

void CarEngine::LoadGear() {
    if (!m_carEngineData_) {
        return;
    }
    _tScale = GearEntry(m_carEngineData_->m_gearAcceleration(), m_transmission_);
    _target = GearEntry(m_carEngineData_->m_gearPower(), m_transmission_);
}

std::int32_t CarEngine::m_transmissionCount() const {
    return m_carEngineData_ ? static_cast<std::int32_t>(m_carEngineData_->m_gearPower().size()) : 0;
}

float CarEngine::m_transmissionValue() const {
    if (!m_carEngineData_) {
        return 0.0f;
    }
    // _target is the gear's power, kept by LoadGear whenever the gear or the data change.
    return engine::InverseLerp(_oldTraction, _target, _currentTraction);
}

float CarEngine::m_transmissionValueLerped() const {
    if (_engineDelay < 0.0f) {
        return m_transmissionValue();
    }
    // For a shift made at 0.8, the display starts at 0.8 and shows 0.4 when half of the freeze is
    // left.
    return engine::Lerp(0.0f, _oldTransmissionValue, _engineDelay / ENGINE_DELAY_MAX);
}

// The flags are set before the launch shift because CanGearUp refuses while _transmissionEnabled
// is false. Stopping leaves gear, traction and burning nitro as they are.
void CarEngine::SetEnabled(bool enable) {
    m_engineEnabled_ = enable;
    _transmissionEnabled = enable;
    _gasPushed = enable;
    if (!enable) {
        return;
    }
    TransmissionUp();
    if (m_transmission_ == 0) {
        // A single-gear table cannot launch by shifting: lock shifting briefly and kick traction.
        StartRoutine(TransmissionWaiter());
        // With a power of 10, a traction of 2 is kicked to 6, while 3 or more is left alone.
        if (_currentTraction < 0.3f * _target) {
            _currentTraction += 0.4f * _target;
        }
    }
}

engine::Routine CarEngine::TransmissionWaiter() {
    _transmissionEnabled = false;
    co_await engine::WaitSeconds{0.25f};
    _transmissionEnabled = true;
}

bool CarEngine::CanGearUp() const {
    // Five gears have indexes 0 to 4, so gear 3 can still shift and gear 4 cannot. Without engine
    // data the count is 0 and every shift is refused.
    return _transmissionEnabled && m_transmission_ + 1 < m_transmissionCount();
}

CarEngine::TransmissionUpRarity CarEngine::GetTransmissionUpRarity() const {
    if (!m_carEngineData_) {
        return TransmissionUpRarity::Normal;
    }
    const CarEngineByLevel& data = *m_carEngineData_;
    const float value = m_transmissionValue();
    // Tested from the top down, so the thresholds must rise from Nice to the Excellent limit. With
    // 0.6, 0.75, 0.85 and 0.95, a reading of 0.8 is Cool, 0.9 Excellent and 0.97 Bad.
    if (value > data.m_nitroExcellentValue()) {
        return TransmissionUpRarity::Bad;
    }
    if (value >= data.m_nitroExcellentRange()) {
        return TransmissionUpRarity::Excellent;
    }
    if (value >= data.m_nitroCoolRange()) {
        return TransmissionUpRarity::Cool;
    }
    if (value >= data.m_nitroNiceRange()) {
        return TransmissionUpRarity::Nice;
    }
    return TransmissionUpRarity::Normal;
}

void CarEngine::TransmissionUp() {
    if (!CanGearUp()) {
        return;
    }
    const TransmissionUpRarity grade = GetTransmissionUpRarity();
    switch (grade) {
        case TransmissionUpRarity::Bad:
            CancelNitro();
            break;
        case TransmissionUpRarity::Cool:
            m_nitroCount_ = std::min(MAX_NITRO_COUNT, m_nitroCount_ + 1);
            break;
        case TransmissionUpRarity::Excellent:
            m_nitroCount_ = std::min(MAX_NITRO_COUNT, m_nitroCount_ + 2);
            break;
        case TransmissionUpRarity::Normal:
        case TransmissionUpRarity::Nice:
            break;
        default:
            throw std::out_of_range("CarEngine::TransmissionUp: grade out of range");
    }
    // The reading is taken before _oldTraction and the gear change, since the gauge depends on
    // both. _oldTraction then becomes the zero point of the new gear's gauge.
    _oldTransmissionValue = m_transmissionValue();
    _oldTraction = _currentTraction;
    ++m_transmission_;
    LoadGear();
    m_onTransmissionUp.Say(m_transmission_, grade, m_transmissionValue());
    UseNitro();
    if (grade == TransmissionUpRarity::Bad) {
        // Comes after _oldTraction was stored: a traction of 10 drops to 8.5, and the gauge stays
        // at 0 until it has climbed back to 10.
        _currentTraction *= 0.85f;
    }
    _engineDelay = ENGINE_DELAY_MAX;
}

void CarEngine::UseNitro() {
    if (m_nitroCount_ <= 0) {
        return;
    }
    // Read before StartRoutine because NitroRoutine sets this flag, and the choice of message
    // below depends on the earlier state.
    const bool wasBurning = m_isUsingNitro_;
    // Adds to a running burn instead of starting a second one: 1 count still waiting plus 2 new
    // ones makes 3 more seconds.
    _nitroUseCount += m_nitroCount_;
    m_nitroCount_ = 0;
    if (!_nitroRoutine.IsRunning()) {
        _nitroRoutine = StartRoutine(NitroRoutine());
    }
    if (wasBurning) {
        m_onContinueNitro.Say();
    } else {
        m_onStartNitro.Say();
    }
}

engine::Routine CarEngine::NitroRoutine() {
    m_isUsingNitro_ = true;
    while (true) {
        if (_nitroUseCount <= 0) {
            // Flag and handle are cleared before the message, so a listener that triggers UseNitro
            // can start a new burn.
            m_isUsingNitro_ = false;
            _nitroRoutine = {};
            m_onEndNitro.Say();
            co_return;
        }
        // One count pays for the second that follows; counts added during the wait are found on
        // the next pass.
        --_nitroUseCount;
        co_await engine::WaitSeconds{1.0f};
    }
}

// Ends a burn at once, even in the middle of a paid second, and announces the end only if one was
// running.
void CarEngine::CancelNitro() {
    if (!m_isUsingNitro_) {
        return;
    }
    m_isUsingNitro_ = false;
    m_nitroCount_ = 0;
    _nitroUseCount = 0;
    if (_nitroRoutine.IsRunning()) {
        StopRoutine(_nitroRoutine);
    }
    _nitroRoutine = {};
    m_onEndNitro.Say();
}

void CarEngine::PushGas() {
    if (!m_engineEnabled_) {
        _gasPushed = true;
    }
}

void CarEngine::PopGas() {
    if (!m_engineEnabled_) {
        _gasPushed = false;
    }
}

void CarEngine::SetCurrentTractionRatio(float ratio) {
    if (!m_carEngineData_) {
        return;
    }
    const auto& powers = m_carEngineData_->m_gearPower();
    const float previous = m_transmission_ > 0 ? GearEntry(powers, m_transmission_ - 1) : 0.0f;
    // Between powers 4 and 10 a ratio of 0.5 gives 7. _oldTraction is not touched, so the gauge
    // shows the same ratio only if it already equals the previous gear's power.
    _currentTraction = engine::Lerp(previous, GearEntry(powers, m_transmission_), ratio);
}

void CarEngine::Update() {
    const float dt = time().deltaTime();
    if (m_carEngineData_) {
        UpdateTraction(dt);
    }
    Move(dt);
}

void CarEngine::UpdateTraction(float dt) {
    const CarEngineByLevel& data = *m_carEngineData_;
    float goal = 0.0f;
    float rate = _tScale * 0.5f;  // released gas lets traction decay at half the rate
    if (_gasPushed) {
        goal = _target;
        rate = _tScale;
    }
    // Nitro raises the goal even with the gas released, so such a car is drawn toward the nitro
    // bonus instead of 0.
    if (m_isUsingNitro_) {
        goal += data.m_nitroAdditionalSpeed();
        rate *= data.m_nitroScaleAcceleration();
    }
    if (goal > _currentTraction) {
        // The climb slows a little as the gauge fills.
        const float value = m_transmissionValue();
        // The cube keeps the slowdown for the upper part of the gauge: 0.5 gives 0.125, 0.9 gives
        // 0.729.
        rate *= LerpUtils::SmoothLerp(1.0f, 0.2f, value * value * value, dt);
    }
    _engineDelay -= dt;
    // Traction stands still until the delay set by a shift has run below zero.
    if (_engineDelay < 0.0f) {
        _currentTraction = engine::MoveTowards(_currentTraction, goal, rate * dt);
    }
}

void CarEngine::Move(float dt) {
    if (m_engineEnabled_) {
        DragRaceManager* manager = _dragRaceManager.get();
        const Track* track = manager ? manager->m_track() : nullptr;
        if (track != nullptr) {
            const float z = m_worldZ();
            const Track::Points& points = track->Current();
            // The car travels toward -z, so a line is crossed once z is at or below it. Clearing
            // m_engineEnabled_ keeps the finish from being reported again next frame.
            if (z <= points.finish) {
                manager->OnFinishTrigger(*this);
                m_engineEnabled_ = false;
            }
            // Called on each frame from this line to the finish, so the manager has to cope with
            // repeats.
            if (z <= points.slowmotion) {
                manager->OnSlowMotionTrigger(*this);
            }
        }
    }
    engine::Vector3 local = _transform->localPosition();
    local.z -= _speed * dt;
    _transform->localPosition(local);
}

float CarEngine::m_worldZ() const {
    const float local = _transform->localPosition().z;
    const int frame = time().frameCount();
    // Comparing the local z as well renews the value within a frame, once Move has shifted the
    // car.
    if (frame != _worldZFrame || local != _worldZLocal) {
        // Only the z row of the parent's placement: the same sums, in the same order, as the z of the
        // transform's world position, without the other two rows.
        const engine::Transform* parent = _transform->parent();
        if (parent == nullptr) {
            _worldZ = local;
        } else {
            const engine::Matrix4x4& above = parent->localToWorldMatrix();
            const engine::Vector3 at = _transform->localPosition();
            _worldZ = (above(2, 0) * at.x + above(2, 1) * at.y + above(2, 2) * at.z) + above(2, 3);
        }
        _worldZLocal = local;
        _worldZFrame = frame;
    }
    return _worldZ;
}

void CarEngine::FixedUpdate() {
    // In gear 0 before the start, revving builds traction but no speed. After the finish the gear
    // is still above 0, so a launched car goes on coasting.
    if (!m_carEngineData_ || (m_transmission_ <= 0 && !m_engineEnabled_)) {
        return;
    }
    const float dt = time().deltaTime();
    const float magnitude = std::fabs(_speed);
    // At speed 20 with m_drag 0.1, m_sqrDrag 0.01 and dt 0.02 this is 20 * (0.002 + 0.004) = 0.12.
    const float drag =
        magnitude * (m_carEngineData_->m_drag() * dt + m_carEngineData_->m_sqrDrag() * dt * magnitude);
    // Moving toward 0 stops there, so a large drag step cannot turn the car backwards.
    _speed = engine::MoveTowards(_speed, 0.0f, drag);
    _speed += _currentTraction * dt;
}

}  // namespace game
