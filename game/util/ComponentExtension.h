#pragma once

#include "engine/scene/Component.h"

namespace game::ComponentExtension {

// The T on the component's own object; when there is none, the nearest one on its ancestors.
template <class T>
T* GetComponentInObjectOrParent(const engine::Component& component) {
    if (T* own = component.GetComponent<T>()) {
        return own;
    }
    return component.GetComponentInParent<T>(true);
}

}  // namespace game::ComponentExtension
