#pragma once

#include <type_traits>
#include <typeinfo>

#include "engine/scene/Component.h"
#include "engine/util/TypeTable.h"

namespace engine {

// dynamic_cast<T*>(component) for the lookups that run over every component of a tree
// (GetComponent, GetComponentsInChildren, FindObjectOfType): for a component type T, the answer
// is remembered per dynamic type, and a known one is a table lookup and a static_cast instead of a
// walk of the class hierarchy. Casts to interfaces that are not components stay dynamic_casts.
template <class T>
T* ComponentCast(Component* component) {
    if constexpr (std::is_base_of_v<Component, T> && !std::is_same_v<std::remove_cv_t<T>, Component>) {
        if (component == nullptr) {
            return nullptr;
        }
        // One table per thread: the engine's objects live on its thread, tools may run others.
        static thread_local TypeTable<bool> isT;
        const std::type_info& type = typeid(*component);
        if (const bool* known = isT.Find(type)) {
            return *known ? static_cast<T*>(component) : nullptr;
        }
        T* cast = dynamic_cast<T*>(component);
        isT.Insert(type, cast != nullptr);
        return cast;
    } else {
        return dynamic_cast<T*>(component);
    }
}

}  // namespace engine
