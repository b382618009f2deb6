#pragma once

#include <string>
#include <typeinfo>

#include "engine/scene/Object.h"

namespace engine {
class Engine;
}

namespace game {

// What every scene singleton shares: the engine whose loaded scenes their lookups search.
//
// A run of the game is the life of one EngineScope: the app (or a test) opens one around its engine,
//
//     engine::Engine world;
//     SceneSingletons::EngineScope run(world);
//
// and opening it starts a new run, in which every SceneSingleton and SceneSingletonLoadable has no
// instance and is not quitting. Without a scope, components still register themselves, but lookups
// find nothing. Main-thread only.
class SceneSingletons {
public:
    class EngineScope {
    public:
        explicit EngineScope(engine::Engine& engine);
        ~EngineScope();
        EngineScope(const EngineScope&) = delete;
        EngineScope& operator=(const EngineScope&) = delete;

    private:
        engine::Engine* previous_;
    };

    // The engine of the innermost open scope, or nullptr.
    static engine::Engine* m_engine();

    // Called with every new run; each singleton type registers its own reset on first use.
    static void RegisterRunReset(void (*reset)());
};

namespace detail {
// The engine's frame counter, 0 without an engine.
int SingletonFrameCount();
// The error-level report that no component of the type is in the scenes, naming the concrete types
// that could stand for it.
void ReportMissingInstance(const std::type_info& type);

// The state one scene singleton base keeps for one T, back to "no instance, not quitting" with every
// new run.
template <class Base, class T>
struct SingletonState {
    engine::Ref<T> instance;
    bool applicationIsQuitting = false;

    static SingletonState& Get() {
        static SingletonState state = [] {
            SceneSingletons::RegisterRunReset([] { Get() = SingletonState{}; });
            return SingletonState{};
        }();
        return state;
    }
};
}  // namespace detail

}  // namespace game
