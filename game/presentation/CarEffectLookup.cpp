/*
 * Climbs from an effect to its car's root and searches named nodes below it, reporting a missing
 * one.
 */
#include "game/presentation/CarEffectLookup.h"

#include "engine/scene/SceneObject.h"
#include "game/core/Log.h"
#include "game/util/PositionNodeExtension.h"

namespace game::car_effects {

// With fewer than two levels above the effect, the result is its only parent or the effect itself.
engine::Transform& CarRootOf(engine::Transform& effect) {
    engine::Transform* parent = effect.parent();
    if (parent == nullptr) {
        return effect;
    }
    return parent->parent() != nullptr ? *parent->parent() : *parent;
}

engine::Transform* FindCarNode(engine::Transform& carRoot, std::string_view name,
                               const engine::SceneObject* context) {
    engine::Transform* found = PositionNodeExtension::FindRecursive(carRoot, name);
    // The shared base is spared only the error; callers get null either way and must check for it.
    if (found == nullptr && carRoot.name() != kCarBaseName) {
        Log::Error("Cant find object with name " + std::string(name) + " in car '" + carRoot.name() + "'",
                   context);
    }
    return found;
}

}  // namespace game::car_effects
