#pragma once

// The model as the generator builds it: a tree of named nodes, each with an optional mesh made of
// one surface per material. Surfaces are low-poly with flat normals: a vertex is shared only by
// triangles of the same plane, so every face is lit as one flat facet.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "tools/modelgen/Math.h"

namespace modelgen {

// Where a part's local coordinates go: rotated, then moved, then (for the mirrored copy of a part
// described on the +X side) reflected across the X = 0 plane.
struct Transform {
    Mat3 rotation;
    Vec3 translation;
    bool mirrorX = false;

    Vec3 Point(Vec3 local) const {
        Vec3 p = rotation * local + translation;
        if (mirrorX) {
            p.x = -p.x;
        }
        return p;
    }
    Vec3 Direction(Vec3 local) const {
        Vec3 d = rotation * local;
        if (mirrorX) {
            d.x = -d.x;
        }
        return d;
    }
};

// Triangles of one material: positions and normals per vertex, three indices per triangle.
struct Surface {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<std::uint32_t> indices;
    std::map<std::tuple<float, float, float, float, float, float>, std::uint32_t> vertexIndex;
};

class Mesh {
public:
    // Adds a flat polygon (three or more points on one plane, convex or not, without holes) facing
    // the side `outward` points to; the points may run either way round. Degenerate polygons (no
    // area) add nothing.
    void AddPolygon(const std::string& material, std::vector<Vec3> points, Vec3 outward);
    // The same after moving the points and the outward direction by `transform`.
    void AddPolygon(const std::string& material, const std::vector<Vec3>& points, Vec3 outward,
                    const Transform& transform);

    bool empty() const { return order_.empty(); }
    // Material names in the order of their first use, and their surfaces.
    const std::vector<std::string>& materials() const { return order_; }
    const Surface& surface(const std::string& material) const { return surfaces_.at(material); }
    std::size_t triangleCount() const;

private:
    void AddTriangle(Surface& surface, Vec3 a, Vec3 b, Vec3 c, Vec3 normal);

    std::vector<std::string> order_;
    std::map<std::string, Surface> surfaces_;
};

struct Node {
    std::string name;
    Vec3 translation;
    Mesh mesh;
    std::deque<Node> children;  // a deque: a reference to a child outlives adding its siblings

    Node& Add(std::string childName, Vec3 at = {}) {
        children.push_back(Node{std::move(childName), at, {}, {}});
        return children.back();
    }
};

// Triangulates a simple polygon given in 2D (counter-clockwise or clockwise) by ear clipping;
// returns index triples into `points`, wound the way the polygon runs.
std::vector<std::uint32_t> Triangulate(const std::vector<std::array<float, 2>>& points);

}  // namespace modelgen
