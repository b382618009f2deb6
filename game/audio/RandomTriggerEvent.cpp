/*
 * Fires an event by chance: at m_probability 10, a draw of 0.05 fires (10 > 5) and 0.25 does not
 * (10 < 25).
 */
#include "game/audio/RandomTriggerEvent.h"

#include "engine/random/Random.h"

namespace game {

void RandomTriggerEvent::Awake() {
    if (m_callOnAwake) {
        CallEvent();
    }
}

void RandomTriggerEvent::OnEnable() {
    if (m_callOnEnable) {
        CallEvent();
    }
}

void RandomTriggerEvent::CallEvent() {
    const float r = engine::Random::Value();
    if (m_probability > 100.0f * r) {
        m_event.Invoke();
    }
}

}  // namespace game
