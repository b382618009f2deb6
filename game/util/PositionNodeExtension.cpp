/*
 * Searches a transform's descendants by name and destroys a transform's children.
 */
#include "game/util/PositionNodeExtension.h"

#include "engine/scene/Component.h"

namespace game::PositionNodeExtension {

engine::Transform* FindRecursive(const engine::Transform& node, std::string_view childName) {
    for (int i = 0; i < node.childCount(); ++i) {
        engine::Transform& child = node.GetChild(i);
        if (child.name() == childName) {
            return &child;
        }
        // The whole subtree goes before the next sibling, so a deep match here beats a direct
        // child further on.
        if (engine::Transform* found = FindRecursive(child, childName)) {
            return found;
        }
    }
    return nullptr;
}

void RemoveAllChildren(engine::Transform& node) {
    // Counting down keeps the remaining indices valid even if a destroyed child leaves the list at
    // once.
    for (int i = node.childCount() - 1; i >= 0; --i) {
        engine::Destroy(node.GetChild(i).gameObject());
    }
}

}  // namespace game::PositionNodeExtension
