/*
 * Checks mesh data the renderer depends on: winding and normals of the built-in shapes,
 * validation, submeshes and bounds. Winding is tested in both directions, with normals compared to
 * the triangles of the built-in meshes and recalculated from the triangles of a small one. The
 * bounds tests cover transforming a box and growing one from empty.
 */
#include <gtest/gtest.h>

#include "engine/render/Bounds.h"
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"

namespace engine {
namespace {

// Every triangle of a built-in mesh must wind counter-clockwise seen from the side its normals face:
// the renderer culls the other side.
TEST(Primitives, TrianglesFaceTheWayTheirNormalsPoint) {
    for (const auto& mesh :
         {primitives::Box({1.0f, 2.0f, 3.0f}), primitives::Quad(), primitives::Plane(4.0f, 9.0f)}) {
        ASSERT_EQ(mesh->Validate(), "") << mesh->name;
        for (std::size_t i = 0; i < mesh->indices.size(); i += 3) {
            const Vector3 a = mesh->vertices[mesh->indices[i]], b = mesh->vertices[mesh->indices[i + 1]],
                          c = mesh->vertices[mesh->indices[i + 2]];
            // The operands are in this order because the front is counter-clockwise in a
            // left-handed space: for (0,0,0), (1,0,0), (0,1,0) the result is (0,0,-1), towards a
            // viewer at -z.
            const Vector3 front = Cross(c - a, b - a).normalized();
            EXPECT_TRUE(Approximately(front, mesh->normals[mesh->indices[i]]))
                << mesh->name << " triangle " << i / 3;
            // Outward: for the box, from the centre towards the face.
            if (mesh->name == "Box") {
                // The box is centred on the origin, so a corner of a face always lies on the side
                // its outward normal points to.
                EXPECT_GT(Dot(front, a), 0.0f);
            }
        }
    }
    EXPECT_EQ(primitives::Quad()->normals[0], Vector3::back());
    EXPECT_EQ(primitives::Plane(1.0f, 1.0f)->normals[0], Vector3::up());
    EXPECT_EQ(primitives::Box({1.0f, 2.0f, 3.0f})->bounds().size(), Vector3(1.0f, 2.0f, 3.0f));
}

TEST(Mesh, RecalculatedNormalsFollowTheWinding) {
    Mesh mesh("Tri");
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.indices = {0, 1, 2};  // counter-clockwise seen from -z
    mesh.RecalculateNormals();
    EXPECT_TRUE(Approximately(mesh.normals[0], Vector3::back()));
    // Swapping two indices reverses the winding, so the normal must flip.
    mesh.indices = {0, 2, 1};
    mesh.RecalculateNormals();
    EXPECT_TRUE(Approximately(mesh.normals[0], Vector3::forward()));
}

TEST(Mesh, ValidateNamesWhatDoesNotFit) {
    struct Case {
        const char* problem;
        void (*breakIt)(Mesh&);
    };
    // The lambdas capture nothing, so they convert to the plain function pointer in Case. Each
    // case breaks a newly made mesh, so one fault cannot hide another.
    for (const Case& c :
         {Case{"2 normals for 3 vertices", [](Mesh& m) { m.normals.resize(2); }},
          Case{"colours", [](Mesh& m) { m.colors.resize(1); }},
          Case{"texture coordinates", [](Mesh& m) { m.uv.resize(4); }},
          Case{"whole number of triangles", [](Mesh& m) { m.indices.push_back(0); }},
          Case{"names vertex 9 of 3", [](Mesh& m) { m.indices[1] = 9; }}, Case{"submesh 0", [](Mesh& m) {
                                                                                   // This submesh wants three indices from the third
                                                                                   // on, but the list ends there.
                                                                                   m.subMeshes = {{3, 3}};
                                                                               }}}) {
        Mesh mesh("Tri");
        mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh.indices = {0, 1, 2};
        // The mesh has no normals, colours or texture coordinates here: absent lists are valid,
        // and only a wrong count is a problem.
        ASSERT_EQ(mesh.Validate(), "");
        c.breakIt(mesh);
        EXPECT_NE(mesh.Validate().find(c.problem), std::string::npos) << mesh.Validate();
    }
}

TEST(Mesh, WithoutSubmeshesTheWholeIndexListIsOne) {
    const auto box = primitives::Box();
    EXPECT_EQ(box->subMeshCount(), 1);
    // Six faces of two triangles make 6 × 2 × 3 = 36 indices.
    EXPECT_EQ(box->GetSubMesh(0).indexCount, 36u);
    EXPECT_THROW(box->GetSubMesh(1), std::out_of_range);
}

TEST(Bounds, TransformedBoundsEncloseTheTurnedBox) {
    const Bounds unit(Vector3::zero(), {2.0f, 2.0f, 2.0f});
    const Bounds turned = unit.Transformed(
        Matrix4x4::TRS({10.0f, 0.0f, 0.0f}, Quaternion::Euler(0.0f, 45.0f, 0.0f), {1.0f, 3.0f, 1.0f}));
    EXPECT_TRUE(Approximately(turned.center, {10.0f, 0.0f, 0.0f}));
    // Half sizes of 1 in x and z, turned by 45°, reach cos 45° + sin 45° = √2 along x.
    EXPECT_NEAR(turned.extents.x, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(turned.extents.y, 3.0f, 1e-5f);
    Bounds grown;
    EXPECT_TRUE(grown.empty);
    // The first point must replace the empty state rather than join it to the origin; otherwise
    // the minimum z below would be 0, not 3.
    grown.Encapsulate(Vector3(1.0f, 2.0f, 3.0f));
    grown.Encapsulate(Vector3(-1.0f, 0.0f, 3.0f));
    EXPECT_EQ(grown.min(), Vector3(-1.0f, 0.0f, 3.0f));
    EXPECT_EQ(grown.max(), Vector3(1.0f, 2.0f, 3.0f));
    // The box is flat in z, so this holds only because points on the boundary count as inside.
    EXPECT_TRUE(grown.Contains({0.0f, 1.0f, 3.0f}));
    EXPECT_FALSE(grown.Intersects(Bounds({5.0f, 5.0f, 5.0f}, Vector3::one())));
}

}  // namespace
}  // namespace engine
