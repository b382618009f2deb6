#pragma once

#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class ParticleSystem;
}

namespace game {

// Dust thrown up behind one wheel. On creation it finds its wheel by name among the car's nodes (the
// car root is the parent of this object's parent); a car without that wheel logs "Cant find object
// with name ..." and loses this effect (the templates' shared base "CarBase" excepted).
//
// After the frame's updates (so the car and its animation have moved) it stands at the wheel plus
// m_targetOffset and plays, or stops while that point is 0.2 or more above the ground: a wheel in the
// air throws no dust. How much it throws is m_power: the effects master keeps it at 0 until the
// launch, so the dust shows from the first gear on.
class CarDustEffect : public engine::Component {
public:
    // The height from which the wheel counts as in the air.
    static constexpr float kAirborneHeight = 0.2f;

    // --- designer-set ---
    std::vector<engine::Ref<engine::ParticleSystem>> m_dustEffects;
    std::string m_targetWheelName;
    engine::Vector3 m_targetOffset;

    bool m_enabled() const { return _enabled; }
    // Plays every system that is not playing (true) or stops every one that plays (false); nothing
    // when the value is unchanged.
    void m_enabled(bool value);
    // Per system: emission rate = its particle cap × power × 0.25 per second, start size × power,
    // speed × power × 1.5.
    void m_power(float value);

    engine::Transform* m_targetWheel() const { return _targetWheel ? &_targetWheel->transform() : nullptr; }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    bool _enabled = false;
    engine::Ref<engine::SceneObject> _targetWheel;
};

}  // namespace game
