#pragma once

#include <string_view>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace game::PositionNodeExtension {

// The component of the child named childName (a name or a slash-separated path), or nullptr when
// there is no such child or it has no T.
template <class T>
T* GetChildComponent(const engine::Transform& node, std::string_view childName) {
    const engine::Transform* child = node.Find(childName);
    return child ? child->gameObject().GetComponent<T>() : nullptr;
}

// Depth first in child order, each child compared before its own descendants; the node itself is
// not compared. nullptr when no descendant has the name.
engine::Transform* FindRecursive(const engine::Transform& node, std::string_view childName);

// Destroys the objects of all children, the last child first.
void RemoveAllChildren(engine::Transform& node);

}  // namespace game::PositionNodeExtension
