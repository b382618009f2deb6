/*
 * Ties a group of particle systems to one wheel: Awake looks the wheel up once, LateUpdate follows
 * it and switches the systems by height, and m_power scales them independently of that switch.
 */
#include "game/presentation/CarDustEffect.h"

#include "engine/fx/ParticleSystem.h"
#include "game/presentation/CarEffectLookup.h"

namespace game {

void CarDustEffect::Awake() {
    engine::Transform& car = car_effects::CarRootOf(transform());
    engine::Transform* wheel = car_effects::FindCarNode(car, m_targetWheelName, &gameObject());
    if (wheel == nullptr) {
        if (car.name() != car_effects::kCarBaseName) {
            engine::Destroy(gameObject());
        }
        return;
    }
    _targetWheel = wheel->gameObject();
}

void CarDustEffect::LateUpdate() {
    const engine::SceneObject* wheel = _targetWheel.get();
    // The shared base stays alive without a wheel, so null is an expected case here.
    if (wheel == nullptr) {
        return;
    }
    const engine::Vector3 at = wheel->transform().position() + m_targetOffset;
    // The offset counts towards the height: a wheel at 0.1 with an offset of 0.15 gives 0.25, so
    // the dust stops and the effect stays where it last stood.
    if (at.y >= kAirborneHeight) {
        m_enabled(false);
        return;
    }
    transform().position(at);
    m_enabled(true);
}

void CarDustEffect::m_enabled(bool value) {
    if (value == _enabled) {
        return;
    }
    _enabled = value;
    for (const auto& effect : m_dustEffects) {
        engine::ParticleSystem* system = effect.get();
        if (system == nullptr) {
            continue;
        }
        if (value && !system->isPlaying()) {
            system->Play();
        } else if (!value && system->isPlaying()) {
            system->Stop();
        }
    }
}

void CarDustEffect::m_power(float value) {
    for (const auto& effect : m_dustEffects) {
        if (engine::ParticleSystem* system = effect.get()) {
            // A cap of 100 at power 0.5 gives 12.5 particles per second.
            system->emissionRate(static_cast<float>(system->maxParticles()) * value * 0.25f);
            system->startSizeMultiplier(value);
            system->speedModifierMultiplier(value * 1.5f);
        }
    }
}

}  // namespace game
