#pragma once

namespace engine {

class SceneObject;

// Merges the scenery under root into one mesh per material, so a strip of a hundred lane markings and
// lamp posts costs a few draw calls instead of hundreds. Every enabled MeshRenderer on an active
// object below root (root included) is baked in root's space, the submeshes of each material joined;
// the merged renderers are added to a new child "Combined" of root and the originals are disabled.
// Only for things that never move relative to root. Returns the number of renderers merged.
int CombineStaticMeshes(SceneObject& root);

}  // namespace engine
