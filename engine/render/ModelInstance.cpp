/*
 * Turns a loaded model into scene objects by walking its nodes depth first with an explicit stack.
 * Each stack entry pairs a node index with the transform it goes under, so a parent object exists
 * before its children are created. Node, mesh and material indices are used unchecked.
 */
#include <utility>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/scene/Engine.h"

namespace engine {

SceneObject& InstantiateModel(const Model& model, Scene& scene, Transform* parent,
                              const std::string& rootName) {
    Engine::AwakeBatch batch(scene.engine());
    SceneObject* holder = nullptr;
    // Covers zero roots as well as several: the holder is then the result, so first is not
    // dereferenced while null.
    if (model.roots.size() != 1) {
        holder = &scene.CreateObject(rootName, parent);
        parent = &holder->transform();
    }
    SceneObject* first = nullptr;
    // Iterative, so a deep chain of nodes cannot exhaust the stack.
    std::vector<std::pair<int, Transform*>> pending;
    // Pushed backwards because the stack pops its last entry: roots 2, 5 go in as 5, 2 and come
    // out as 2, 5.
    for (auto root = model.roots.rbegin(); root != model.roots.rend(); ++root) {
        pending.emplace_back(*root, parent);
    }
    while (!pending.empty()) {
        const auto [index, under] = pending.back();
        pending.pop_back();
        const ModelNode& node = model.nodes[static_cast<std::size_t>(index)];
        SceneObject& object = scene.CreateObject(node.name, under);
        Transform& transform = object.transform();
        transform.localPosition(node.position);
        transform.localRotation(node.rotation);
        transform.localScale(node.scale);
        if (node.mesh >= 0) {
            const auto mesh = static_cast<std::size_t>(node.mesh);
            std::vector<std::shared_ptr<Material>> materials;
            for (int material : model.meshMaterials[mesh]) {
                materials.push_back(model.materials[static_cast<std::size_t>(material)]);
            }
            auto& renderer = object.AddComponent<MeshRenderer>();
            renderer.mesh(model.meshes[mesh]);
            renderer.materials(std::move(materials));
        }
        first = first ? first : &object;
        for (auto child = node.children.rbegin(); child != node.children.rend(); ++child) {
            pending.emplace_back(*child, &transform);
        }
    }
    return holder ? *holder : *first;
}

}  // namespace engine
