#pragma once

#include <string>
#include <string_view>

#include "engine/scene/Transform.h"

namespace game::car_effects {

// The car an effect belongs to: the parent of the effect object's parent (effects sit on a child of
// a group under the car's root). Falls back to the nearest existing ancestor, then the node itself.
engine::Transform& CarRootOf(engine::Transform& effect);

// The templates' shared base carries the effects before any model is put in; it may lack the nodes
// the effects look for, and is not an error then.
inline constexpr std::string_view kCarBaseName = "CarBase";

// Finds the descendant of the car root named `name`. When there is none and the root is not the
// shared base, logs "Cant find object with name <name> in car '<root>'" and returns null.
engine::Transform* FindCarNode(engine::Transform& carRoot, std::string_view name,
                               const engine::SceneObject* context);

}  // namespace game::car_effects
