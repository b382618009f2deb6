/*
 * Builds copies of templates: both Instantiate overloads go through Build, which runs the recipe,
 * then the optional placement, then beforeAwake.
 */
#include "engine/scene/Template.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/scene/Engine.h"

namespace engine {

namespace {
SceneObject& Build(const Template& original, Scene& scene, Transform* parent, const BeforeAwake& beforeAwake,
                   const std::function<void(SceneObject&)>& place) {
    if (!original.build) {
        throw std::logic_error(fmt::format("template \"{}\" has no recipe", original.name));
    }
    // The batch stays open until this function returns, so placement and injection are finished
    // before any Awake it holds back.
    Engine::AwakeBatch batch(scene.engine());
    SceneObject& root = original.build(scene, parent);
    if (place) {
        place(root);
    }
    if (beforeAwake) {
        beforeAwake(root);
    }
    return root;
}
}  // namespace

SceneObject& Instantiate(const Template& original, Scene& scene, Transform* parent, const BeforeAwake& beforeAwake) {
    return Build(original, scene, parent, beforeAwake, {});
}

SceneObject& Instantiate(const Template& original, Scene& scene, Vector3 position, Quaternion rotation,
                         Transform* parent, const BeforeAwake& beforeAwake) {
    // Capturing by reference is fine, since Build calls the function before it returns and does
    // not keep it.
    return Build(original, scene, parent, beforeAwake,
                 [&](SceneObject& root) { root.transform().SetPositionAndRotation(position, rotation); });
}

}  // namespace engine
