// Polygons into flat-shaded triangles.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/modelgen/Mesh.h"

namespace modelgen {
namespace {

// The shoelace formula over the closed outline: the modulo joins the last corner back to the
// first. The result is signed, so reversing the corners flips the sign and keeps the size. An
// empty outline gives 0.
double Area(const std::vector<std::array<float, 2>>& p) {
    double area = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const auto& a = p[i];
        const auto& b = p[(i + 1) % p.size()];
        area += 0.5 * (static_cast<double>(a[0]) * b[1] - static_cast<double>(b[0]) * a[1]);
    }
    return area;
}

TEST(Triangulate, CoversAConcaveOutlineExactlyEitherWayRound) {
    // A car's side: hood, windscreen, roof, a notch for the boot, and two wheel arches.
    std::vector<std::array<float, 2>> outline{{2.0f, 0.2f},  {2.0f, 0.7f},  {0.8f, 0.8f},  {0.0f, 1.3f},
                                              {-1.0f, 1.3f}, {-1.5f, 0.9f}, {-2.0f, 0.9f}, {-2.0f, 0.2f},
                                              {-1.6f, 0.2f}, {-1.3f, 0.6f}, {-1.0f, 0.2f}, {1.0f, 0.2f},
                                              {1.3f, 0.6f},  {1.6f, 0.2f}};
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "clockwise" : "counter-clockwise");
        const auto triangles = Triangulate(outline);
        // A simple outline of n corners splits into n - 2 triangles: 14 corners here, so 12
        // triangles and 36 indices. An assertion, because the loop below reads indices in threes.
        ASSERT_EQ(triangles.size(), 3 * (outline.size() - 2));
        double covered = 0.0;
        for (std::size_t t = 0; t < triangles.size(); t += 3) {
            const double area =
                Area({outline[triangles[t]], outline[triangles[t + 1]], outline[triangles[t + 2]]});
            // Each triangle runs the way the outline does, so none folds back over another.
            EXPECT_GT(area * Area(outline), 0.0);
            covered += area;
        }
        // Pieces that all run one way and still sum to the outline's area leave no room for a gap
        // or for paint outside it.
        EXPECT_NEAR(covered, Area(outline), 1e-6);
        std::reverse(outline.begin(), outline.end());
    }
}

TEST(Mesh, APolygonFacesTheSideItIsToldAndSharesVerticesOnlyWithinItsPlane) {
    Mesh mesh;
    // In this order the corners wind towards -Y: (1,0,0) x (1,0,1) is (0,-1,0). The first call
    // below therefore has to turn the winding round to face +Y, while the second can keep it.
    const std::vector<Vec3> square{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    mesh.AddPolygon("a", square, {0, 1, 0});
    mesh.AddPolygon("a", square, {0, -1, 0});
    const Surface& surface = mesh.surface("a");
    ASSERT_EQ(surface.indices.size(), 12u);
    // Same corners, opposite normals: eight vertices, not four.
    EXPECT_EQ(surface.positions.size(), 8u);
    for (std::size_t t = 0; t < surface.indices.size(); t += 3) {
        const Vec3 a = surface.positions[surface.indices[t]], b = surface.positions[surface.indices[t + 1]],
                   c = surface.positions[surface.indices[t + 2]];
        EXPECT_GT(Dot(Cross(b - a, c - a), surface.normals[surface.indices[t]]), 0.0f);
    }
    EXPECT_EQ(surface.normals[surface.indices[0]], (Vec3{0, 1, 0}));
    // Each square takes two triangles, six indices, so index 6 is the first of the second square.
    EXPECT_EQ(surface.normals[surface.indices[6]], (Vec3{0, -1, 0}));
}

TEST(Mesh, DegeneratePolygonsAddNothing) {
    Mesh mesh;
    mesh.AddPolygon("a", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 0});
    // Four corners but only two distinct points, so no area either. Both polygons go into one
    // mesh, and the single check at the end covers them together.
    mesh.AddPolygon("a", {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}}, {0, 1, 0});
    EXPECT_TRUE(mesh.empty());
}

}  // namespace
}  // namespace modelgen
