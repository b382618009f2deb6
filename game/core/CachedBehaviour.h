#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace game {

// A component that keeps its own position node at hand.
class CachedBehaviour : public engine::Component {
public:
    engine::Transform& m_cachedTransform() {
        if (_transform == nullptr) {
            _transform = &transform();
        }
        return *_transform;
    }

private:
    engine::Transform* _transform = nullptr;
};

}  // namespace game
