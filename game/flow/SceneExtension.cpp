/*
 * Walks the root objects of a built scene in order and returns the first match, or null when there
 * is none. The type search descends into each root's children and asks the type registry about
 * every component it meets, while the name search compares the roots alone.
 */
#include "game/flow/SceneExtension.h"

#include <typeinfo>

#include "engine/scene/TypeRegistry.h"

namespace game::SceneExtension {

engine::Component* FindObjectOfTypeInScene(const engine::SceneHandle& scene, std::type_index type) {
    const engine::Scene* built = scene.scene();
    if (built == nullptr) {
        return nullptr;
    }
    for (engine::SceneObject* root : built->GetRootObjects()) {
        for (engine::Component* component : root->GetComponentsInChildren<engine::Component>()) {
            // typeid of the dereferenced pointer gives the component's actual class, not
            // engine::Component.
            if (engine::TypeRegistry::CanStandFor(typeid(*component), type)) {
                return component;
            }
        }
    }
    return nullptr;
}

engine::SceneObject* FindRootObjectByName(const engine::SceneHandle& scene, std::string_view name) {
    const engine::Scene* built = scene.scene();
    if (built == nullptr) {
        return nullptr;
    }
    for (engine::SceneObject* root : built->GetRootObjects()) {
        if (root->name() == name) {
            return root;
        }
    }
    return nullptr;
}

}  // namespace game::SceneExtension
