#pragma once

namespace engine {
class SceneObject;
}

namespace game::SceneObjectExtension {

// Sets the render layer on obj and every descendant: the parent first, then each child's subtree
// in sibling order.
void SetLayerRecursively(engine::SceneObject& obj, int layer);

// The same walk, setting newLayer only on the objects whose layer is oldLayer.
void ReplaceLayerRecursively(engine::SceneObject& obj, int oldLayer, int newLayer);

}  // namespace game::SceneObjectExtension
