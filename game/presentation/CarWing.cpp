/*
 * Passes an emission rate and an on/off state to one particle effect, doing nothing when none is
 * set.
 */
#include "game/presentation/CarWing.h"

#include "engine/fx/ParticleSystem.h"

namespace game {

void CarWing::m_power(float value) {
    if (engine::ParticleSystem* effect = m_wingEffect.get()) {
        effect->emissionRate(value);
    }
}

void CarWing::m_enabled(bool value) {
    engine::ParticleSystem* effect = m_wingEffect.get();
    if (effect == nullptr) {
        return;
    }
    // Acting only on a change lets callers repeat the same value without restarting the effect.
    if (value && !effect->isPlaying()) {
        effect->Play();
    } else if (!value && effect->isPlaying()) {
        effect->Stop();
    }
}

}  // namespace game
