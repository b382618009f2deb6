#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace engine {

struct Material;
class Mesh;
class SceneObject;

// Merges the scenery under root into one mesh per material, so a strip of a hundred lane markings and
// lamp posts costs a few draw calls instead of hundreds. Every enabled MeshRenderer on an active
// object below root (root included) is baked in root's space, the submeshes of each material joined;
// the merged renderers are added to a new child "Combined" of root and the originals are disabled.
// Only for things that never move relative to root. Returns the number of renderers merged.
int CombineStaticMeshes(SceneObject& root);

// The merged meshes of one scenery, each with its material, in the order the merge made them.
struct CombinedMeshes {
    std::vector<std::pair<std::shared_ptr<Material>, std::shared_ptr<Mesh>>> parts;
    int merged = 0;
};

// The same, for scenery built again and again alike (the same model under a new root each time):
// the first call merges and keeps the result in kept; later calls with it disable the same renderers
// and place the kept meshes again, without merging anew. The meshes are shared, so nobody may change
// them.
int CombineStaticMeshes(SceneObject& root, CombinedMeshes& kept);

}  // namespace engine
