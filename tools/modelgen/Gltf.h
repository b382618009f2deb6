#pragma once

// Writes a built model as a glTF 2.0 binary (.glb) through tinygltf: one glTF node per model node
// (its translation only), one mesh per node with geometry, one primitive per material, and one
// metallic-roughness material per palette colour the model uses, named after the colour.
// Positions and normals are floats, indices 16-bit where they fit.

#include <filesystem>

#include "tools/modelgen/Description.h"
#include "tools/modelgen/Mesh.h"

namespace modelgen {

// Replaces `file` only once the whole model is written, so a failed run never leaves a truncated
// model that a build would take as up to date. Throws std::runtime_error naming the file.
void WriteGlb(const Node& root, const Palette& palette, const std::filesystem::path& file);

}  // namespace modelgen
