#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {

class Scene;
class SceneObject;
class Transform;

// One node of a model's hierarchy: a named placement, optionally with a mesh.
struct ModelNode {
    std::string name;
    int parent = -1;
    std::vector<int> children;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::one();
    int mesh = -1;  // index into Model::meshes
};

// A loaded glTF model in the engine's frame: meshes (one per glTF mesh, a submesh per primitive) with a
// material index per submesh, materials, textures and the node tree of the scene the file names.
struct Model {
    std::string file;
    std::vector<std::shared_ptr<Mesh>> meshes;
    std::vector<std::vector<int>> meshMaterials;
    std::vector<std::shared_ptr<Material>> materials;
    std::vector<std::shared_ptr<Texture>> textures;
    std::vector<ModelNode> nodes;
    std::vector<int> roots;
    // True for the stand-in of a model that could not be loaded.
    bool placeholder = false;

    // The first node with that name, -1 when there is none.
    int FindNode(std::string_view name) const;
};

// Reads a glTF 2.0 binary (.glb). glTF's right-handed frame (+y up, front along +z) becomes the
// engine's left-handed one by mirroring x: a model's front stays along +z, and glTF's +x side (the
// model's left when seen from the front) is the engine's -x, its left. Texture coordinates turn to
// v up. Supported: triangle lists, strips and fans; positions, normals (computed when absent), the
// first texture coordinates and vertex colours; the base colour factor and texture, alpha modes
// (MASK is drawn opaque), double-sided, KHR_materials_unlit. Skins, morph targets and animations are
// left out. Throws AssetError naming the file, the element and what is wrong.
Model LoadModel(const std::filesystem::path& file);
Model LoadModelFromMemory(std::span<const std::uint8_t> bytes, const std::string& nameForErrors);

// LoadModel, but a model that cannot be loaded is logged as an error and replaced by the placeholder.
Model LoadModelOrPlaceholder(const std::filesystem::path& file);
// A bright magenta box of size 1 standing on the origin: one node named "Placeholder".
Model PlaceholderModel(std::string file);

// Builds the model's node tree as scene objects under parent (nullptr: at the scene's root), each node
// an object of the node's name with its placement, and a MeshRenderer where the node has a mesh. With
// one root node that node's object is returned; with several, a new object named rootName holds them.
SceneObject& InstantiateModel(const Model& model, Scene& scene, Transform* parent = nullptr,
                              const std::string& rootName = "Model");

}  // namespace engine
