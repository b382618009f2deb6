/*
 * Turns the engine's shift and nitro events into calls on the car's effects. Awake gathers the
 * effects and subscribes, Start puts them in their resting state, and from then on the event
 * handlers drive them. The scoped subscriptions are held as members, so the handlers stay
 * connected for as long as this component keeps them. Effects are held by reference and looked up
 * again before each use, so one that has gone is passed over.
 */
#include "game/presentation/CarEffectsMaster.h"

#include "game/core/Log.h"
#include "game/presentation/CarDustEffect.h"
#include "game/presentation/CarNitroEffect.h"
#include "game/presentation/CarTireTracksEffect.h"
#include "game/presentation/CarWing.h"
#include "game/race/CarEngine.h"
#include "game/util/SceneObjectExtension.h"

namespace game {

void CarEffectsMaster::Awake() {
    _carEngine = GetComponent<CarEngine>();
    Log::AssertIfTrue(!_carEngine, "CarEffectsMaster: no CarEngine on the car", &gameObject());
    // The car is often woken while its tree is being activated: ask the objects, not the hierarchy flags.
    using SceneObjectExtension::GetComponentInActiveChildren;
    for (CarDustEffect* dust :
         SceneObjectExtension::GetComponentsInActiveChildren<CarDustEffect>(gameObject())) {
        _carDustEffect.emplace_back(dust);
    }
    // Set even when no dust was found: the dust loops then simply run over an empty list.
    _hasDustEffects = true;
    _carNitroEffect = GetComponentInActiveChildren<CarNitroEffect>(gameObject());
    _carWing = GetComponentInActiveChildren<CarWing>(gameObject());
    _carTireTracksEffect = GetComponentInActiveChildren<CarTireTracksEffect>(gameObject());
    if (CarEngine* carEngine = _carEngine.get()) {
        _onTransmissionUp =
            carEngine->m_onTransmissionUp.SubscribeScoped({this, &CarEffectsMaster::EffectsNewGearEvent});
        _onStartNitro = carEngine->m_onStartNitro.SubscribeScoped({this, &CarEffectsMaster::NitroStart});
        _onEndNitro = carEngine->m_onEndNitro.SubscribeScoped({this, &CarEffectsMaster::NitroEnd});
    }
}

CarEngine* CarEffectsMaster::m_carEngine() const {
    return _carEngine.get();
}

void CarEffectsMaster::Start() {
    // The power goes to 0 before the dust is switched off, so no earlier power is left when gear 1
    // switches it on.
    SetDustPower(0.0f);
    if (CarWing* wing = _carWing.get()) {
        wing->m_power(kWingPower);
    }
    SetDustEnabled(false);
}

void CarEffectsMaster::SetDustPower(float power) {
    for (const auto& dust : _carDustEffect) {
        if (CarDustEffect* effect = dust.get()) {
            effect->m_power(power);
        }
    }
}

void CarEffectsMaster::SetDustEnabled(bool enabled) {
    for (const auto& dust : _carDustEffect) {
        if (CarDustEffect* effect = dust.get()) {
            effect->m_enabled(enabled);
        }
    }
}

void CarEffectsMaster::EffectsNewGearEvent(std::int32_t gear, TransmissionUpRarity, float) {
    if (gear <= 0) {
        return;
    }
    if (gear == 1) {
        if (_hasDustEffects) {
            SetDustEnabled(true);
        }
        if (CarTireTracksEffect* tracks = _carTireTracksEffect.get()) {
            tracks->CreateTire();
        } else {
            Log::Error("CarEffectsMaster: the car has no CarTireTracksEffect", &gameObject());
        }
    }
    // Equality, not a threshold: a shift straight from gear 2 to gear 4 would leave the wing as it
    // was.
    if (gear == 3) {
        if (CarWing* wing = _carWing.get()) {
            wing->m_enabled(true);
        }
    }
    if (_hasDustEffects) {
        // The cast comes before the division, which keeps the fraction: gear 2 gives 3 / 6 = 0.5.
        // There is no upper limit, so gear 6 gives 7 / 6.
        SetDustPower(static_cast<float>(gear + 1) / 6.0f);
    }
}

void CarEffectsMaster::NitroStart() {
    if (CarNitroEffect* nitro = _carNitroEffect.get()) {
        nitro->m_enabled(true);
    }
}

void CarEffectsMaster::NitroEnd() {
    if (CarNitroEffect* nitro = _carNitroEffect.get()) {
        nitro->m_enabled(false);
    }
}

void CarEffectsMaster::DestroyAllEffects() {
    for (const auto& dust : _carDustEffect) {
        if (CarDustEffect* effect = dust.get()) {
            engine::Destroy(effect->gameObject());
        }
    }
    // Emptying the list and clearing the flag makes later shifts skip the dust, and a second call
    // finds nothing to destroy.
    _carDustEffect.clear();
    _hasDustEffects = false;
    if (CarNitroEffect* nitro = _carNitroEffect.get()) {
        engine::Destroy(nitro->gameObject());
    }
    _carNitroEffect.reset();
}

}  // namespace game
