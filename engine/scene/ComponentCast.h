#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "engine/scene/Component.h"

namespace engine {

namespace detail {

// Whether components of a dynamic type are a T, as dynamic_cast first told, for the few dozen
// component types a program has: a lookup by the type's type_info, open addressing.
class KnownTypes {
public:
    static constexpr std::size_t kSlots = 128;
    enum class Answer : std::uint8_t { Unknown, Yes, No };

    Answer Find(const std::type_info* type) const {
        for (std::size_t i = Home(type), probes = 0; probes < kSlots; i = (i + 1) % kSlots, ++probes) {
            if (types_[i] == type) {
                return answers_[i];
            }
            if (types_[i] == nullptr) {
                return Answer::Unknown;
            }
        }
        return Answer::Unknown;
    }
    // A full table keeps what it knows; the rest is asked of dynamic_cast every time.
    void Remember(const std::type_info* type, bool yes) {
        for (std::size_t i = Home(type), probes = 0; probes < kSlots; i = (i + 1) % kSlots, ++probes) {
            if (types_[i] == nullptr) {
                types_[i] = type;
                answers_[i] = yes ? Answer::Yes : Answer::No;
                return;
            }
        }
    }

private:
    static std::size_t Home(const std::type_info* type) {
        return (reinterpret_cast<std::uintptr_t>(type) >> 4) % kSlots;
    }

    std::array<const std::type_info*, kSlots> types_{};
    std::array<Answer, kSlots> answers_{};
};

}  // namespace detail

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
        static thread_local detail::KnownTypes known;
        const std::type_info* type = &typeid(*component);
        switch (known.Find(type)) {
            case detail::KnownTypes::Answer::Yes:
                return static_cast<T*>(component);
            case detail::KnownTypes::Answer::No:
                return nullptr;
            case detail::KnownTypes::Answer::Unknown:
                break;
        }
        T* cast = dynamic_cast<T*>(component);
        known.Remember(type, cast != nullptr);
        return cast;
    } else {
        return dynamic_cast<T*>(component);
    }
}

}  // namespace engine
