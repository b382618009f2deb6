#pragma once

#include <mutex>
#include <string>

#include "engine/log/Log.h"
#include "engine/resources/TemplateLibrary.h"
#include "engine/scene/Component.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Template.h"
#include "engine/util/TypeName.h"
#include "game/core/SceneSingletons.h"

namespace game {

// A scene component with one process-wide instance that may be missing from the scenes: when no
// component of type T is found, one is made from the template at resource path m_ResourceName, in the
// persistent scene. After any component of type T has been destroyed the instance is none for the rest
// of the run. A derived class that overrides OnDestroy calls this one first.
//
//     LoadingScreenBase::m_ResourceName = "LoadingScreen";
//     if (LoadingScreenBase* screen = LoadingScreenBase::m_Instance()) { ... }
template <class T>
class SceneSingletonLoadable : public engine::Component {
public:
    // Resource path of the template the instance is made from; set before the first access.
    static inline std::string m_ResourceName;
    // Guards lookup and creation; re-entrant, as creation runs the new components' Awake.
    static inline std::recursive_mutex LOCK;

    static T* m_Instance() {
        State& state = GetState();
        if (state.applicationIsQuitting) {
            engine::log::Warning(
                "[Singleton] Instance '" + engine::TypeName<T>() +
                "' already destroyed on application quit. Won't create again - returning null.");
            return nullptr;
        }
        const std::lock_guard lock(LOCK);
        if (T* existing = state.instance.get()) {
            return existing;
        }
        engine::Engine* world = SceneSingletons::m_engine();
        if (world == nullptr) {
            return nullptr;
        }
        state.instance = world->FindObjectOfType<T>();
        if (world->FindObjectsOfType<T>().size() > 1) {
            engine::log::Error(
                "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                "Reopening "
                "the scene might fix it.");
            return state.instance.get();
        }
        if (state.instance == nullptr) {
            return CreateFromTemplate(*world, state);
        }
        engine::log::Info("[Singleton] Using instance already created: " +
                          state.instance->gameObject().name());
        return state.instance.get();
    }

protected:
    void OnDestroy() override { GetState().applicationIsQuitting = true; }

private:
    using State = detail::SingletonState<SceneSingletonLoadable, T>;
    static State& GetState() { return State::Get(); }

    static T* CreateFromTemplate(engine::Engine& world, State& state) {
        const engine::Template* original = engine::TemplateLibrary::Load(m_ResourceName);
        if (original == nullptr) {
            return nullptr;
        }
        engine::SceneObject& copy = engine::Instantiate(*original, world.persistentScene());
        T* component = copy.GetComponentInChildren<T>(true);
        if (component == nullptr) {
            engine::log::Error("[Singleton] Template '" + m_ResourceName + "' has no " +
                               engine::TypeName<T>() + " component.");
            engine::Destroy(copy);
            return nullptr;
        }
        // Made in the persistent scene, so it survives scene loads.
        state.instance = component;
        copy.name("(singleton) " + engine::TypeName<T>());
        return component;
    }
};

}  // namespace game
