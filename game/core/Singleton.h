#pragma once

#include <memory>
#include <type_traits>

#include "engine/util/TypeName.h"

namespace game {

namespace detail {
// Raises the std::logic_error "[Singleton] Instance '<typeName>' is already <what>.".
[[noreturn]] void ThrowSingletonExists(const std::string& typeName, const char* what);
}  // namespace detail

// One process-wide instance of T, created on first access and kept for the whole run:
//
//     class GameSettings : public Singleton<GameSettings> { ... };
//     GameSettings& settings = GameSettings::m_Instance();
//
// A second T is refused with std::logic_error, whether constructed directly or installed through the
// setter. T needs a default constructor that Singleton<T> can reach (public, or befriend Singleton<T>).
// Main-thread only; no lock.
template <class T>
class Singleton {
public:
    static T& m_Instance() {
        static_assert(std::is_base_of_v<Singleton<T>, T>, "T must derive from Singleton<T>");
        if (_Instance == nullptr) {
            _Instance = new T();
        }
        return *_Instance;
    }

    // Installs an instance made by the caller; refused when one exists (the existing one stays).
    static void m_Instance(std::unique_ptr<T> value) {
        if (_Instance != nullptr) {
            detail::ThrowSingletonExists(engine::TypeName<T>(), "set");
        }
        _Instance = value.release();
    }

    // For tests only: deletes the instance so the next access creates a fresh one. The game never
    // calls it; an instance lives for the whole run.
    static void DestroyInstanceForTests() {
        delete _Instance;
        _Instance = nullptr;
    }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    // The getter stores the object after construction, so only constructions after the first fail.
    Singleton() {
        if (_Instance != nullptr) {
            detail::ThrowSingletonExists(engine::TypeName<T>(), "created");
        }
    }
    ~Singleton() = default;

private:
    // Never deleted: the instance lives until the process ends, past every static destructor.
    static inline T* _Instance = nullptr;
};

}  // namespace game
