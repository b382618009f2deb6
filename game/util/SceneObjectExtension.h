#pragma once

#include <vector>

#include "engine/scene/SceneObject.h"

namespace game::SceneObjectExtension {

// Sets the render layer on obj and every descendant: the parent first, then each child's subtree
// in sibling order.
void SetLayerRecursively(engine::SceneObject& obj, int layer);

// The same walk, setting newLayer only on the objects whose layer is oldLayer.
void ReplaceLayerRecursively(engine::SceneObject& obj, int oldLayer, int newLayer);

// Whether object is active itself, as is every object between it and root (root included; root's own
// ancestors are not asked). Unlike activeInHierarchy it already holds while root's tree is being
// activated, from the Awake of a component on root, before the children have been told.
bool IsActiveBelow(const engine::SceneObject& object, const engine::SceneObject& root);

// The components of type T on obj and its descendants whose objects are active below obj, in pre-order.
template <class T>
std::vector<T*> GetComponentsInActiveChildren(const engine::SceneObject& obj) {
    std::vector<T*> found = obj.GetComponentsInChildren<T>(true);
    std::erase_if(found, [&](const T* component) { return !IsActiveBelow(component->gameObject(), obj); });
    return found;
}

template <class T>
T* GetComponentInActiveChildren(const engine::SceneObject& obj) {
    const std::vector<T*> found = GetComponentsInActiveChildren<T>(obj);
    return found.empty() ? nullptr : found.front();
}

}  // namespace game::SceneObjectExtension
