#pragma once

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Engine.h"
#include "engine/util/TypeName.h"
#include "game/core/SceneSingletons.h"

namespace game {

// A scene component with one process-wide instance: the component that registered itself on creation,
// or else the first one found on an active object of the loaded scenes. The instance survives scene
// loads; a second component destroys its own object on creation.
//
//     class RewardAdController : public SceneSingleton<RewardAdController> { ... };
//     if (RewardAdController* ads = RewardAdController::m_Instance()) { ads->Show(); }
//
// Once the registered instance is destroyed, the instance is none for the rest of the run. A derived
// class that overrides Awake or OnDestroy calls these first. Main-thread only; see SceneSingletons
// for the engine that lookups search.
template <class T>
class SceneSingleton : public engine::Component {
public:
    static T* m_Instance() {
        State& state = GetState();
        if (state.applicationIsQuitting) {
            const std::string text = "[Singleton] Instance '" + engine::TypeName<T>() +
                                     "' is already destroyed on application quit.";
            if (detail::SingletonFrameCount() == 0) {
                engine::log::Info(text);
            } else {
                engine::log::Error(text);
            }
            return state.instance.get();
        }
        if (state.instance == nullptr) {
            engine::Engine* world = SceneSingletons::m_engine();
            T* found = world != nullptr ? world->FindObjectOfType<T>() : nullptr;
            if (found == nullptr) {
                detail::ReportMissingInstance(typeid(T));
                return nullptr;
            }
            state.instance = found;
        }
        return state.instance.get();
    }

    // Installs value unless an instance exists; then value (the component only) is destroyed.
    static void m_Instance(T* value) {
        State& state = GetState();
        if (T* existing = state.instance.get()) {
            engine::log::Warning(fmt::format("[Singleton] Instance '{0}'(in scene: {1}) is already set.",
                                             engine::TypeName<T>(), existing->gameObject().scene().path()));
            if (value != nullptr && value != existing) {
                engine::Destroy(*value);
            }
            return;
        }
        state.instance = value;
    }

protected:
    void Awake() override {
        State& state = GetState();
        T* self = static_cast<T*>(this);
        if (state.instance != nullptr && state.instance.get() != self) {
            // Not made persistent: that would carry the rest of its tree out of its scene.
            engine::Destroy(gameObject());
            return;
        }
        state.instance = self;
        engine().MarkPersistent(gameObject());
    }

    void OnDestroy() override {
        State& state = GetState();
        if (state.instance.get() == static_cast<T*>(this)) {
            state.applicationIsQuitting = true;
            state.instance.reset();
        }
    }

private:
    using State = detail::SingletonState<SceneSingleton, T>;
    static State& GetState() { return State::Get(); }
};

}  // namespace game
