/*
 * Moves the body along its local x towards one random target after another, in a routine started
 * by the engine's first real shift. Awake fixes the range around the resting place before anything
 * has moved it.
 */
#include "game/presentation/CarVibrationEffect.h"

#include <cmath>

#include "engine/fx/ParticleSystem.h"
#include "engine/math/MathUtil.h"
#include "game/core/Log.h"
#include "game/race/CarEngine.h"

namespace game {

void CarVibrationEffect::Awake() {
    const float x0 = transform().localPosition().x;
    _minX = x0 - m_width / 2.0f;
    _maxX = x0 + m_width / 2.0f;
    _random = engine::RandomStream::ForRun(engine::StreamPathOf(transform()));
    _carEngine = GetComponentInParent<CarEngine>(true);
    if (CarEngine* carEngine = _carEngine.get()) {
        _onTransmissionUp =
            carEngine->m_onTransmissionUp.SubscribeScoped({this, &CarVibrationEffect::StartVibration});
    }
}

void CarVibrationEffect::StartVibration(std::int32_t i, TransmissionUpRarity, float) {
    if (i <= 0 || _started) {
        return;
    }
    // From the middle of the range the farthest target is m_width / 2 away, and that must exceed
    // THRESHOLD or the redraw loop in VibrationEffect could never end. The negated test also turns
    // away a NaN width.
    if (!(m_width > 2.0f * THRESHOLD)) {
        Log::Error("CarVibrationEffect: m_width must be greater than 0.02 for the body to shake",
                   &gameObject());
        return;
    }
    // Set before the routine starts, so later shifts cannot start a second one.
    _started = true;
    StartRoutine(VibrationEffect());
}

void CarVibrationEffect::NextTarget() {
    _target = _random.Range(_minX, _maxX);
}

engine::Routine CarVibrationEffect::VibrationEffect() {
    NextTarget();
    while (true) {
        engine::Transform& node = transform();
        engine::Vector3 local = node.localPosition();
        while (std::fabs(local.x - _target) <= THRESHOLD) {
            NextTarget();
        }
        local.x = engine::MoveTowards(local.x, _target, time().deltaTime() * m_speed);
        node.localPosition(local);
        co_await engine::EndOfFrame{};
    }
}

}  // namespace game
