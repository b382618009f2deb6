/*
 * Turns flat polygons into indexed triangles with one normal per face, grouped by material. A
 * polygon given in part coordinates is first moved by its transform. It is then stripped of
 * repeated points, turned to face the outward direction, flattened to 2D and cut by Triangulate,
 * whose index triples lead back to the 3D points. AddTriangle stores the result in the material's
 * surface and reuses matching vertices. The order matters: the indices and the 2D winding both
 * rely on the points having been cleaned and turned already.
 */
#include "tools/modelgen/Mesh.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace modelgen {

namespace {

// Used both as a distance between points and as a bound on twice an area, so changing it moves
// both limits.
constexpr float kEpsilon = 1e-6f;

// Twice the signed area of o, a, b, positive when they run counter-clockwise: (0,0), (1,0), (0,1)
// gives 1, and swapping the last two gives -1.
float Cross2(const std::array<float, 2>& o, const std::array<float, 2>& a, const std::array<float, 2>& b) {
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

// Needs a, b, c counter-clockwise. A point on an edge counts as inside, so an ear is refused even
// when another vertex merely touches it.
bool InTriangle(const std::array<float, 2>& p, const std::array<float, 2>& a, const std::array<float, 2>& b,
                const std::array<float, 2>& c) {
    return Cross2(a, b, p) >= -kEpsilon && Cross2(b, c, p) >= -kEpsilon && Cross2(c, a, p) >= -kEpsilon;
}

// Newell's normal: robust for any planar polygon, its length twice the area.
Vec3 PolygonNormal(const std::vector<Vec3>& points) {
    // For the unit square (0,0,0), (1,0,0), (1,1,0), (0,1,0) the third edge alone contributes, (1
    // - 0) * (1 + 1) = 2 to z: the normal points to the side from which the points run
    // counter-clockwise.
    Vec3 n;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec3 a = points[i];
        const Vec3 b = points[(i + 1) % points.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

}  // namespace

std::vector<std::uint32_t> Triangulate(const std::vector<std::array<float, 2>>& points) {
    std::vector<std::uint32_t> result;
    if (points.size() < 3) {
        return result;
    }
    float area = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % points.size()];
        area += a[0] * b[1] - b[0] * a[1];
    }
    // The ear test needs counter-clockwise order, so a clockwise polygon is walked backwards here
    // and its triples are swapped back at the end.
    const bool counterClockwise = area > 0.0f;
    std::vector<std::uint32_t> remaining;
    for (std::uint32_t i = 0; i < points.size(); ++i) {
        remaining.push_back(counterClockwise ? i : static_cast<std::uint32_t>(points.size() - 1 - i));
    }
    // Clip one convex ear that holds no other vertex at a time; a polygon with no ear left (it
    // crosses itself or is degenerate) is finished as a fan so nothing is silently dropped.
    std::size_t guard = remaining.size() * remaining.size();
    std::size_t i = 0;
    while (remaining.size() > 3 && guard-- > 0) {
        const std::size_t n = remaining.size();
        const auto ia = remaining[(i + n - 1) % n];
        const auto ib = remaining[i % n];
        const auto ic = remaining[(i + 1) % n];
        bool ear = Cross2(points[ia], points[ib], points[ic]) > kEpsilon;
        for (std::size_t k = 0; ear && k < n; ++k) {
            const auto ik = remaining[k];
            if (ik != ia && ik != ib && ik != ic &&
                InTriangle(points[ik], points[ia], points[ib], points[ic])) {
                ear = false;
            }
        }
        if (ear) {
            result.insert(result.end(), {ia, ib, ic});
            remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(i % n));
            // After the erase, i already stands on the vertex that followed the clipped one; the
            // modulo wraps it to 0 when the last entry went.
            i = i % remaining.size();
        } else {
            i = (i + 1) % n;
        }
    }
    // Normally three vertices are left and this adds the final triangle: a pentagon gives two ears
    // and then this one.
    for (std::size_t k = 1; k + 1 < remaining.size(); ++k) {
        result.insert(result.end(), {remaining[0], remaining[k], remaining[k + 1]});
    }
    if (!counterClockwise) {
        for (std::size_t t = 0; t < result.size(); t += 3) {
            std::swap(result[t + 1], result[t + 2]);
        }
    }
    return result;
}

void Mesh::AddPolygon(const std::string& material, std::vector<Vec3> points, Vec3 outward) {
    // Repeated points (a tapered box's top edge shrunk to nothing) carry no area.
    std::vector<Vec3> unique;
    for (const Vec3& p : points) {
        if (unique.empty() || Length(p - unique.back()) > kEpsilon) {
            unique.push_back(p);
        }
    }
    // The outline is closed, so the last points may also repeat the first, which the loop above
    // does not compare.
    while (unique.size() > 1 && Length(unique.front() - unique.back()) <= kEpsilon) {
        unique.pop_back();
    }
    if (unique.size() < 3) {
        return;
    }
    Vec3 normal = PolygonNormal(unique);
    if (Length(normal) <= kEpsilon) {
        return;
    }
    if (Dot(normal, outward) < 0.0f) {
        std::reverse(unique.begin(), unique.end());
        normal = -normal;
    }
    normal = Normalized(normal);
    // Project on the plane of the two axes the normal leans on least; keeps the winding when the
    // dropped axis' component is positive.
    const float ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
    std::vector<std::array<float, 2>> flat;
    for (const Vec3& p : unique) {
        if (ax >= ay && ax >= az) {
            // Swapping the axes for a negative component keeps the 2D outline counter-clockwise as
            // well: normal (0,-1,0) takes (x, z), because x cross z is -y.
            flat.push_back(normal.x > 0 ? std::array{p.y, p.z} : std::array{p.z, p.y});
        } else if (ay >= az) {
            flat.push_back(normal.y > 0 ? std::array{p.z, p.x} : std::array{p.x, p.z});
        } else {
            flat.push_back(normal.z > 0 ? std::array{p.x, p.y} : std::array{p.y, p.x});
        }
    }
    // Comes after the early returns, so a material with nothing but degenerate polygons gets no
    // surface and empty() stays true.
    auto [it, inserted] = surfaces_.try_emplace(material);
    if (inserted) {
        order_.push_back(material);
    }
    const auto triangles = Triangulate(flat);
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        AddTriangle(it->second, unique[triangles[t]], unique[triangles[t + 1]], unique[triangles[t + 2]],
                    normal);
    }
}

// Mirroring reverses the winding, but needs no special case: the other overload sets the winding
// again from the outward direction, which is mirrored too.
void Mesh::AddPolygon(const std::string& material, const std::vector<Vec3>& points, Vec3 outward,
                      const Transform& transform) {
    std::vector<Vec3> moved;
    moved.reserve(points.size());
    for (const Vec3& p : points) {
        moved.push_back(transform.Point(p));
    }
    AddPolygon(material, std::move(moved), transform.Direction(outward));
}

void Mesh::AddTriangle(Surface& surface, Vec3 a, Vec3 b, Vec3 c, Vec3 normal) {
    for (const Vec3& p : {a, b, c}) {
        // The match is exact on position and normal. A square's two triangles share two corners,
        // giving 4 vertices and 6 indices, while a corner where two planes meet is stored once per
        // normal.
        const auto key = std::make_tuple(p.x, p.y, p.z, normal.x, normal.y, normal.z);
        auto [it, inserted] =
            surface.vertexIndex.try_emplace(key, static_cast<std::uint32_t>(surface.positions.size()));
        if (inserted) {
            surface.positions.push_back(p);
            surface.normals.push_back(normal);
        }
        surface.indices.push_back(it->second);
    }
}

std::size_t Mesh::triangleCount() const {
    std::size_t count = 0;
    for (const auto& [name, surface] : surfaces_) {
        count += surface.indices.size() / 3;
    }
    return count;
}

}  // namespace modelgen
