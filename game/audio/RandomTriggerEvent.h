#pragma once

#include "engine/event/DesignerEvent.h"
#include "engine/scene/Component.h"

namespace game {

// Fires a designer-wired event with a given chance: on creation, each time it is enabled, or when
// CallEvent is called. The draw goes through the engine's one random source.
class RandomTriggerEvent : public engine::Component {
public:
    bool m_callOnAwake = false;
    bool m_callOnEnable = false;
    float m_probability = 10.0f;  // percent: 0 never fires, 100 practically always
    engine::DesignerEvent<> m_event;

    // Draws r uniformly from [0, 1] and fires when m_probability > 100 r.
    void CallEvent();

protected:
    void Awake() override;
    void OnEnable() override;
};

}  // namespace game
