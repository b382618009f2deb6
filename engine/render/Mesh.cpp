/*
 * Derives bounds and normals from a mesh's lists and checks that those lists fit together. The
 * methods work on the lists as they stand, so the recalculations are run again after an edit;
 * neither of them raises the version, so Changed() is still needed after new normals.
 */
#include "engine/render/Mesh.h"

#include <stdexcept>
#include <string>

namespace engine {

SubMesh Mesh::GetSubMesh(int index) const {
    if (subMeshes.empty() && index == 0) {
        return {0, static_cast<std::uint32_t>(indices.size())};
    }
    if (index < 0 || index >= static_cast<int>(subMeshes.size())) {
        throw std::out_of_range("Mesh '" + name + "' has no submesh " + std::to_string(index));
    }
    return subMeshes[static_cast<std::size_t>(index)];
}

void Mesh::RecalculateBounds() {
    bounds_ = Bounds();
    for (Vector3 v : vertices) {
        bounds_.Encapsulate(v);
    }
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3::zero());
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // Normals may be computed before Validate has run, so a triangle with an index out of
        // range is skipped rather than read past the list.
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) {
            continue;
        }
        // Counter-clockwise front faces in a left-handed frame: the front normal is (c - a) x (b - a).
        const Vector3 n = Cross(vertices[c] - vertices[a], vertices[b] - vertices[a]);
        // n is not normalised yet: its length is twice the triangle's area, so a larger triangle
        // pulls the shared normal harder. Corners (0, 0, 0), (1, 0, 0), (0, 1, 0) give (0, 0, -1).
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals) {
        n = n.normalized();
    }
}

std::string Mesh::Validate() const {
    const std::size_t count = vertices.size();
    if (!normals.empty() && normals.size() != count) {
        return "has " + std::to_string(normals.size()) + " normals for " + std::to_string(count) +
               " vertices";
    }
    if (!colors.empty() && colors.size() != count) {
        return "has " + std::to_string(colors.size()) + " colours for " + std::to_string(count) + " vertices";
    }
    if (!uv.empty() && uv.size() != count) {
        return "has " + std::to_string(uv.size()) + " texture coordinates for " + std::to_string(count) +
               " vertices";
    }
    if (indices.size() % 3 != 0) {
        return "has " + std::to_string(indices.size()) + " indices, not a whole number of triangles";
    }
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] >= count) {
            return "index " + std::to_string(i) + " names vertex " + std::to_string(indices[i]) + " of " +
                   std::to_string(count);
        }
    }
    for (std::size_t i = 0; i < subMeshes.size(); ++i) {
        const SubMesh& s = subMeshes[i];
        // The start is widened before adding, as a 32-bit sum could wrap where size_t is 64 bits:
        // 4294967295 + 3 would come out as 2 and seem to fit.
        if (static_cast<std::size_t>(s.indexStart) + s.indexCount > indices.size() || s.indexCount % 3 != 0) {
            return "submesh " + std::to_string(i) + " lies outside the index list or splits a triangle";
        }
    }
    return {};
}

}  // namespace engine
