#pragma once

#include <functional>
#include <string>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Scene;
class SceneObject;
class Transform;

// A named recipe that builds an object tree: the designer-made original that copies are made from.
// build creates the tree in the scene under parent (nullptr: at the root) and returns its root.
struct Template {
    std::string name;
    std::function<SceneObject&(Scene&, Transform* parent)> build;
};

// Called after the tree is built and before its components get Awake (for injection).
using BeforeAwake = std::function<void(SceneObject& root)>;

// Builds a copy of the template inside an Engine::AwakeBatch, so every component of the tree is
// complete before the first Awake. Keeps the placement the recipe gives. Throws std::logic_error
// for a template without a recipe.
SceneObject& Instantiate(const Template& original, Scene& scene, Transform* parent = nullptr,
                         const BeforeAwake& beforeAwake = {});
// The same, placed at a world position and rotation.
SceneObject& Instantiate(const Template& original, Scene& scene, Vector3 position, Quaternion rotation,
                         Transform* parent = nullptr, const BeforeAwake& beforeAwake = {});

}  // namespace engine
