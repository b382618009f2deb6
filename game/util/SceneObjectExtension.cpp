/*
 * Walks object trees, downwards to set layers and upwards to test activity.
 */
#include "game/util/SceneObjectExtension.h"

#include "engine/scene/SceneObject.h"

namespace game::SceneObjectExtension {

void SetLayerRecursively(engine::SceneObject& obj, int layer) {
    obj.layer(layer);
    const engine::Transform& node = obj.transform();
    for (int i = 0; i < node.childCount(); ++i) {
        SetLayerRecursively(node.GetChild(i).gameObject(), layer);
    }
}

void ReplaceLayerRecursively(engine::SceneObject& obj, int oldLayer, int newLayer) {
    if (obj.layer() == oldLayer) {
        obj.layer(newLayer);
    }
    // The descent does not depend on the match above: a child may carry oldLayer under a parent
    // that does not.
    const engine::Transform& node = obj.transform();
    for (int i = 0; i < node.childCount(); ++i) {
        ReplaceLayerRecursively(node.GetChild(i).gameObject(), oldLayer, newLayer);
    }
}

bool IsActiveBelow(const engine::SceneObject& object, const engine::SceneObject& root) {
    for (const engine::Transform* node = &object.transform(); node != nullptr; node = node->parent()) {
        if (!node->gameObject().activeSelf()) {
            return false;
        }
        // Compared after the activity test, so an inactive root gives false even when object is
        // root itself.
        if (&node->gameObject() == &root) {
            return true;
        }
    }
    // The climb passed the topmost parent without meeting root, so object does not lie below it.
    return false;
}

}  // namespace game::SceneObjectExtension
