/*
 * Tracks which engine the singleton lookups search and which resets start a new run. Opening a
 * scope makes its engine current, then calls the reset registered by each singleton type used so
 * far. Closing it only puts back the engine that was current before, so nested scopes must close
 * in reverse order.
 */
#include "game/core/SceneSingletons.h"

#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/util/TypeName.h"

namespace game {

namespace {
engine::Engine* currentEngine = nullptr;

std::vector<void (*)()>& RunResets() {
    // Built on the first call, so a registration made during another unit's static initialisation
    // still finds a constructed vector.
    static std::vector<void (*)()> resets;
    return resets;
}
}  // namespace

SceneSingletons::EngineScope::EngineScope(engine::Engine& engine) : previous_(currentEngine) {
    currentEngine = &engine;
    for (void (*reset)() : RunResets()) {
        reset();
    }
}

SceneSingletons::EngineScope::~EngineScope() {
    currentEngine = previous_;
}

engine::Engine* SceneSingletons::m_engine() {
    return currentEngine;
}

void SceneSingletons::RegisterRunReset(void (*reset)()) {
    RunResets().push_back(reset);
}

namespace detail {

int SingletonFrameCount() {
    // Without an engine the count is 0, the same as in an engine's frame 0.
    return currentEngine ? currentEngine->time().frameCount() : 0;
}

void ReportMissingInstance(const std::type_info& type) {
    const std::string shortName = engine::ShortTypeName(type);
    std::string report = "Please add some " + shortName + " component (one of the following):";
    bool anyImplementation = false;
    for (const engine::TypeRegistry::Entry* entry : engine::TypeRegistry::FindAllDerivedTypes(type)) {
        if (!entry->isAbstract) {
            report += "\n" + entry->shortName;
            anyImplementation = true;
        }
    }
    if (!anyImplementation) {
        engine::log::Info("No implementation of " + shortName + " found. Contact your programmer.");
    }
    engine::log::Error(report);
}

}  // namespace detail

}  // namespace game
