#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class ParticleSystem;
}

namespace game {

// The streaks that peel off the car at speed, from the third gear on. The effects master sets the
// rate and switches them.
class CarWing : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> m_wingEffect;

    // The wing effect's emission rate, particles per second.
    void m_power(float value);
    // Plays the effect when it is not playing (true), stops it when it plays (false).
    void m_enabled(bool value);
};

}  // namespace game
