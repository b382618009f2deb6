#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Bounds.h"
#include "engine/render/GpuResource.h"

namespace engine {

// A range of a mesh's index list drawn with one material.
struct SubMesh {
    std::uint32_t indexStart = 0;
    std::uint32_t indexCount = 0;
};

// Triangles and their vertex attributes. Every attribute list is empty or as long as vertices; every
// index names a vertex. Triangles whose corners run counter-clockwise as seen from the front are
// front faces (glTF's rule). Without submeshes the whole index list is one submesh.
//
// Edit the lists, then call Changed() so the renderer uploads them again, and RecalculateBounds()
// when the positions moved (bounds drive culling).
class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Color> colors;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> indices;
    std::vector<SubMesh> subMeshes;

    Mesh() = default;
    explicit Mesh(std::string name_) : name(std::move(name_)) {}
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    int subMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
    // The given submesh, or the whole index list when there are none. Throws std::out_of_range.
    SubMesh GetSubMesh(int index) const;

    // In the mesh's own space.
    const Bounds& bounds() const { return bounds_; }
    void bounds(const Bounds& value) { bounds_ = value; }
    void RecalculateBounds();
    // Smooth normals: each vertex gets the normalised sum of its triangles' area-weighted normals.
    void RecalculateNormals();

    // An empty string when the lists fit together, else what is wrong (for the renderer's error).
    std::string Validate() const;

    void Changed() { ++version_; }
    std::uint64_t version() const { return version_; }
    GpuSlot& gpu() const { return gpu_; }

private:
    Bounds bounds_;
    std::uint64_t version_ = 1;
    mutable GpuSlot gpu_;
};

}  // namespace engine
