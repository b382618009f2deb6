/*
 * Merges static scenery with CombineStaticMeshes and checks which renderers still draw and what
 * geometry they carry. The call switches off the renderers it takes in and puts one merged
 * renderer per material below the root, so the tests gather the enabled renderers under the root
 * and inspect those. The last test also hands over a CombinedMeshes, which the first merge fills
 * and a second, alike piece of scenery uses again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/StaticBatch.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {

TEST(StaticBatch, SceneryWithOneMaterialBecomesOneRendererInPlace) {
    Engine engine;
    Scene& scene = engine.CreateScene("Track");
    SceneObject& track = scene.CreateObject("Track");
    // An offset on the root shows whether it is applied once: forgotten or doubled, it would spoil
    // the world bounds checked below.
    track.transform().position({0.0f, 0.0f, 100.0f});
    auto paint = std::make_shared<Material>("Paint", Color::white());
    auto glass = std::make_shared<Material>("Glass", Color::blue(), Shading::Lit, BlendMode::Alpha);
    for (int i = 0; i < 10; ++i) {
        SceneObject& post = scene.CreateObject("Post", &track.transform());
        post.transform().localPosition({2.0f, 0.0f, 10.0f * i});
        post.transform().localScale({-1.0f, 2.0f, 1.0f});  // mirrored ones keep their front faces too
        post.AddComponent<MeshRenderer>(primitives::Box(), paint);
    }
    SceneObject& window = scene.CreateObject("Window", &track.transform());
    auto& windowRenderer = window.AddComponent<MeshRenderer>(primitives::Quad(), glass);

    // The result counts the renderers taken in, not those made. The window has an alpha material,
    // stays out and goes on drawing itself.
    EXPECT_EQ(CombineStaticMeshes(track), 10);
    EXPECT_TRUE(windowRenderer.enabled());
    std::vector<MeshRenderer*> drawn;
    for (MeshRenderer* r : track.GetComponentsInChildren<MeshRenderer>()) {
        // The merged posts are still in the tree with their renderers disabled, so they have to be
        // filtered out.
        if (r->enabled()) {
            drawn.push_back(r);
        }
    }
    ASSERT_EQ(drawn.size(), 2u);  // the window and the merged posts
    // The window was created before the merge added its object, so it comes first and the merged
    // renderer second.
    const MeshRenderer& merged = *drawn[1];
    EXPECT_EQ(merged.material(), paint);
    const Mesh& mesh = *merged.mesh();
    // Ten boxes of 24 vertices, 4 for each of the 6 faces.
    EXPECT_EQ(mesh.vertices.size(), 240u);
    EXPECT_EQ(mesh.Validate(), "");
    // x is 2 ± 0.5, y is ± 0.5 scaled by 2, and z runs from 100 - 0.5 to 100 + 90 + 0.5.
    EXPECT_TRUE(Approximately(merged.bounds().min(), {1.5f, -1.0f, 99.5f}));
    EXPECT_TRUE(Approximately(merged.bounds().max(), {2.5f, 1.0f, 190.5f}));
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        const Vector3 a = mesh.vertices[mesh.indices[i]], b = mesh.vertices[mesh.indices[i + 1]],
                      c = mesh.vertices[mesh.indices[i + 2]];
        // A negative scale turns a triangle's winding round, so the merge has to swap it back;
        // otherwise the product with the normal would be negative.
        EXPECT_GT(Dot(Cross(c - a, b - a), mesh.normals[mesh.indices[i]]), 0.0f) << "triangle " << i / 3;
    }
}

TEST(StaticBatch, EachMaterialTakesOnlyTheVerticesItsTrianglesUse) {
    Engine engine;
    Scene& scene = engine.CreateScene("Track");
    SceneObject& track = scene.CreateObject("Track");
    auto mesh = primitives::Box();
    mesh->subMeshes = {{0, 12}, {12, 24}};  // two faces, then the other four
    auto paint = std::make_shared<Material>("Paint", Color::white());
    auto steel = std::make_shared<Material>("Steel", Color::gray());
    SceneObject& post = scene.CreateObject("Post", &track.transform());
    post.transform().localPosition({3.0f, 0.0f, 0.0f});
    auto& renderer = post.AddComponent<MeshRenderer>(mesh, paint);
    renderer.materials({paint, steel});

    // One renderer goes in and two come out, one for each of its materials.
    ASSERT_EQ(CombineStaticMeshes(track), 1);
    std::vector<const MeshRenderer*> drawn;
    for (MeshRenderer* r : track.GetComponentsInChildren<MeshRenderer>()) {
        if (r->enabled()) {
            drawn.push_back(r);
        }
    }
    ASSERT_EQ(drawn.size(), 2u);
    // The merged renderers come in the order of the submeshes, so part picks both the range and
    // the renderer made from it.
    for (std::size_t part = 0; part < 2; ++part) {
        const SubMesh range = mesh->subMeshes[part];
        // The set drops repeats and leaves the distinct vertices of this range. With 4 corners to
        // a face that is 8 for the paint and 16 for the steel.
        std::set<std::uint32_t> used(mesh->indices.begin() + range.indexStart,
                                     mesh->indices.begin() + range.indexStart + range.indexCount);
        const Mesh& merged = *drawn[part]->mesh();
        EXPECT_EQ(merged.vertices.size(), used.size()) << drawn[part]->material()->name;
        ASSERT_EQ(merged.indices.size(), range.indexCount);
        for (std::uint32_t i = 0; i < range.indexCount; ++i) {
            // The vertices are numbered anew in the merged mesh, so corners are compared through
            // both index lists, with the post's offset of 3 added.
            const Vector3 expected =
                mesh->vertices[mesh->indices[range.indexStart + i]] + Vector3(3.0f, 0.0f, 0.0f);
            EXPECT_TRUE(Approximately(merged.vertices[merged.indices[i]], expected)) << "index " << i;
        }
    }
}

// Scenery built again alike places the kept merge: the same meshes, the same renderers disabled, and
// the same picture placement under a root that lies elsewhere.
TEST(StaticBatch, SceneryBuiltAgainPlacesTheKeptMerge) {
    Engine engine;
    Scene& scene = engine.CreateScene("Track");
    auto paint = std::make_shared<Material>("Paint", Color::white());
    auto chalk = std::make_shared<Material>("Chalk", Color::white());
    // Builds the same strip at any z: marks at 0, 5 and 10 below the root, the middle one in chalk
    // and the outer two in paint.
    const auto build = [&](float z) -> SceneObject& {
        SceneObject& root = scene.CreateObject("Strip");
        root.transform().position({0.0f, 0.0f, z});
        for (int i = 0; i < 3; ++i) {
            SceneObject& mark = scene.CreateObject("Mark", &root.transform());
            mark.transform().localPosition({0.0f, 0.0f, 5.0f * i});
            mark.AddComponent<MeshRenderer>(primitives::Quad(), i == 1 ? chalk : paint);
        }
        return root;
    };
    const auto enabled = [](const SceneObject& root) {
        std::vector<const MeshRenderer*> drawn;
        for (const MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>()) {
            if (r->enabled()) {
                drawn.push_back(r);
            }
        }
        return drawn;
    };
    // Starts out empty, so the first merge does the work and leaves its result here.
    CombinedMeshes kept;
    SceneObject& first = build(0.0f);
    EXPECT_EQ(CombineStaticMeshes(first, kept), 3);
    ASSERT_EQ(kept.parts.size(), 2u);
    // The parts follow the order in which the materials first appear: paint on mark 0, chalk on
    // mark 1.
    EXPECT_EQ(kept.parts[0].first, paint);
    EXPECT_EQ(kept.parts[1].first, chalk);
    // Two paint quads of 4 vertices each.
    EXPECT_EQ(kept.parts[0].second->vertices.size(), 8u);

    SceneObject& again = build(50.0f);
    EXPECT_EQ(CombineStaticMeshes(again, kept), 3);
    ASSERT_EQ(kept.parts.size(), 2u);
    const std::vector<const MeshRenderer*> drawn = enabled(again);
    ASSERT_EQ(drawn.size(), 2u);
    // The pointers are equal, so the mesh itself is shared and not built a second time.
    EXPECT_EQ(drawn[0]->mesh(), kept.parts[0].second);
    EXPECT_EQ(drawn[1]->mesh(), kept.parts[1].second);
    EXPECT_EQ(drawn[0]->material(), paint);
    // The kept mesh is relative to its root, so the same vertices land at z 50 to 60 here: the
    // root's 50 plus the paint marks at 0 and 10.
    EXPECT_TRUE(Approximately(drawn[0]->bounds().min(), {-0.5f, -0.5f, 50.0f}));
    EXPECT_TRUE(Approximately(drawn[0]->bounds().max(), {0.5f, 0.5f, 60.0f}));
    // Reusing the merge must leave the first strip as it was, with its own two renderers drawing.
    EXPECT_EQ(enabled(first).size(), 2u);
}

}  // namespace
}  // namespace engine
