#pragma once

#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"

namespace game::SceneExtension {

// Searches of one scene, root object by root object in the scene's order. A handle of a scene that is
// not built (or has gone) has no objects.

// The first T among the active objects of the first root that has one, or nullptr.
template <class T>
T* FindObjectOfTypeInScene(const engine::SceneHandle& scene) {
    const engine::Scene* built = scene.scene();
    if (built == nullptr) {
        return nullptr;
    }
    for (engine::SceneObject* root : built->GetRootObjects()) {
        if (T* found = root->GetComponentInChildren<T>()) {
            return found;
        }
    }
    return nullptr;
}

// The same for a type known at run time: a component of that type, or of a type registered as
// deriving from it.
engine::Component* FindObjectOfTypeInScene(const engine::SceneHandle& scene, std::type_index type);

// Appends every T of the scene, inactive objects included.
template <class T>
void FindObjectsOfTypeInScene(const engine::SceneHandle& scene, std::vector<T*>& list) {
    const engine::Scene* built = scene.scene();
    if (built == nullptr) {
        return;
    }
    for (engine::SceneObject* root : built->GetRootObjects()) {
        for (T* found : root->GetComponentsInChildren<T>(true)) {
            list.push_back(found);
        }
    }
}

// The first root object with that name, or nullptr.
engine::SceneObject* FindRootObjectByName(const engine::SceneHandle& scene, std::string_view name);

}  // namespace game::SceneExtension
