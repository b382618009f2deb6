#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/Message.h"
#include "game/race/TransmissionUpRarity.h"

namespace game {

class CarDustEffect;
class CarEngine;
class CarNitroEffect;
class CarTireTracksEffect;
class CarWing;

// On the car's root beside its CarEngine: switches the car's effects as the engine shifts and burns
// nitro. On creation it finds the engine and, among the active descendants, every dust effect and the
// first nitro effect, wing and tire-tracks effect, and follows the engine's shift and nitro events
// until it ends. Before the first frame the dust is off at power 0 and the wing's rate is 0.6.
//
// Per shift into gear g (gear 0 and below change nothing):
//   g = 1, the launch: the dust goes on and the tire tracks start;
//   g = 3: the wing goes on;
//   every g >= 1: the dust power becomes (g + 1) / 6 (1/3 at the launch, 1 in gear 5).
// The nitro flames burn from the engine's nitro start to its end.
//
// The garage takes the dust and nitro away with DestroyAllEffects (the car there has no engine).
class CarEffectsMaster : public engine::Component {
public:
    static constexpr float kWingPower = 0.6f;

    void SetDustPower(float power);
    void SetDustEnabled(bool enabled);
    void EffectsNewGearEvent(std::int32_t gear, TransmissionUpRarity rarity, float transmissionValue);
    void NitroStart();
    void NitroEnd();
    // Destroys the dust effects' and the nitro effect's objects and forgets them.
    void DestroyAllEffects();

    CarEngine* m_carEngine() const;
    int m_dustEffectCount() const { return static_cast<int>(_carDustEffect.size()); }

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Ref<CarEngine> _carEngine;
    std::vector<engine::Ref<CarDustEffect>> _carDustEffect;
    bool _hasDustEffects = false;  // false once the dust has been destroyed
    engine::Ref<CarNitroEffect> _carNitroEffect;
    engine::Ref<CarWing> _carWing;
    engine::Ref<CarTireTracksEffect> _carTireTracksEffect;
    Subscription _onTransmissionUp;
    Subscription _onStartNitro;
    Subscription _onEndNitro;
};

}  // namespace game
