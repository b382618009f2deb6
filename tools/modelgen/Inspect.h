#pragma once

// Reads a .glb back through tinygltf into what tools and tests measure: every node with its name,
// parent and world placement, and every triangle in world space with its material's colour.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/modelgen/Math.h"

namespace modelgen {

struct Affine {
    Mat3 linear;
    Vec3 translation;

    Vec3 Point(Vec3 p) const { return linear * p + translation; }
    Affine operator*(const Affine& local) const {
        return {linear * local.linear, linear * local.translation + translation};
    }
};

struct LoadedNode {
    std::string name;
    int parent = -1;
    Affine world;
    bool hasMesh = false;
};

struct Triangle {
    std::array<Vec3, 3> points;
    std::array<Vec3, 3> normals;
    std::array<float, 4> color{1, 1, 1, 1};
    std::string material;
    int node = -1;
};

struct LoadedModel {
    std::vector<LoadedNode> nodes;
    std::vector<Triangle> triangles;
    std::size_t materialCount = 0;
    std::size_t primitiveCount = 0;

    const LoadedNode* Find(const std::string& name) const;
    // Whether node `index` is `ancestor` or lies below it.
    bool IsUnder(int index, const std::string& ancestor) const;
};

// Throws std::runtime_error naming the file and what tinygltf or the layout check found wrong.
LoadedModel LoadGlb(const std::filesystem::path& file);

// The world bounds of the triangles that `keep` accepts.
template <class Keep>
std::optional<std::array<Vec3, 2>> Bounds(const LoadedModel& model, Keep&& keep) {
    std::optional<std::array<Vec3, 2>> bounds;
    for (const Triangle& t : model.triangles) {
        if (!keep(t)) {
            continue;
        }
        for (const Vec3& p : t.points) {
            bounds = bounds ? std::array{Min((*bounds)[0], p), Max((*bounds)[1], p)} : std::array{p, p};
        }
    }
    return bounds;
}

}  // namespace modelgen
