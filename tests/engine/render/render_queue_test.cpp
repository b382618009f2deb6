/*
 * Fills a scene with cameras, boxes, lights and settings, runs a RenderQueue over it and checks
 * the resulting lists without drawing. The order of calls matters: Collect gathers from the engine
 * what does not depend on one view, such as the cameras and the lighting, and Build then culls and
 * sorts the surfaces for one camera. The opaque and transparent lists belong to the latest Build,
 * so a test reads them before it builds again.
 */
#include <gtest/gtest.h>

#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkyGradient.h"
#include "engine/scene/Engine.h"
#include "engine/scene/LayerMask.h"

namespace engine {
namespace {

// What a camera's view of the scene turns into before any drawing: which surfaces, in which order.
class RenderQueueTest : public ::testing::Test {
protected:
    Camera& AddCamera(float depth = 0.0f) {
        Camera& camera = scene.CreateObject("Camera").AddComponent<Camera>();
        // A fixed square screen gives the view a known shape, so culling does not depend on a
        // window.
        camera.screenSize({100.0f, 100.0f});
        camera.depth(depth);
        return camera;
    }
    // Adds a box whose material carries the object's name, which is how Names can tell the
    // surfaces apart later.
    MeshRenderer& Add(const char* name, Vector3 position, BlendMode blend = BlendMode::Opaque,
                      int layer = 0) {
        SceneObject& object = scene.CreateObject(name);
        object.transform().position(position);
        object.layer(layer);
        return object.AddComponent<MeshRenderer>(
            primitives::Box(), std::make_shared<Material>(name, Color::white(), Shading::Unlit, blend));
    }
    std::vector<std::string> Names(const std::vector<RenderItem>& items) const {
        std::vector<std::string> names;
        for (const RenderItem& item : items) {
            names.push_back(item.material->name);
        }
        return names;
    }
    // Collects anew each time, so changes made to the scene since the last call are seen. Many
    // tests ignore the returned view and read the queue's own lists.
    CameraView Build(Camera& camera) {
        queue.Collect(engine);
        CameraView view;
        queue.Build(camera, view);
        return view;
    }

    Engine engine;
    Scene& scene = engine.CreateScene("Queue");
    RenderQueue queue;
};

using NameList = std::vector<std::string>;

TEST_F(RenderQueueTest, OpaqueSurfacesGoFrontToBackAndTransparentOnesBackToFront) {
    Camera& camera = AddCamera();
    Add("Far", {0.0f, 0.0f, 30.0f});
    Add("Near", {0.0f, 0.0f, 5.0f});
    Add("Middle", {1.0f, 0.0f, 15.0f});
    Add("GlassNear", {0.0f, 0.0f, 4.0f}, BlendMode::Alpha);
    // Alpha and additive surfaces share one transparent list and are sorted together by distance:
    // 20 comes before 4.
    Add("GlassFar", {0.0f, 0.0f, 20.0f}, BlendMode::Additive);
    Build(camera);
    EXPECT_EQ(Names(queue.opaque()), (NameList{"Near", "Middle", "Far"}));
    EXPECT_EQ(Names(queue.transparent()), (NameList{"GlassFar", "GlassNear"}));
}

TEST_F(RenderQueueTest, SortingOrderComesBeforeDistanceAmongTransparentSurfaces) {
    Camera& camera = AddCamera();
    // By distance alone Far would be drawn first. Its sorting order of 1, against the default of
    // Near, moves it behind.
    Add("Far", {0.0f, 0.0f, 30.0f}, BlendMode::Alpha).sortingOrder(1);
    Add("Near", {0.0f, 0.0f, 5.0f}, BlendMode::Alpha);
    Build(camera);
    EXPECT_EQ(Names(queue.transparent()), (NameList{"Near", "Far"}));
}

TEST_F(RenderQueueTest, OnlyTheCullingMasksLayersActiveObjectsAndEnabledRenderersCount) {
    Camera& camera = AddCamera();
    Add("Default", {0.0f, 0.0f, 5.0f});
    Add("Car", {0.0f, 0.0f, 6.0f}, BlendMode::Opaque, 8);
    Add("Hidden", {0.0f, 0.0f, 7.0f}, BlendMode::Opaque, 8).gameObject().SetActive(false);
    Add("Disabled", {0.0f, 0.0f, 8.0f}, BlendMode::Opaque, 8).enabled(false);
    Add("NoMaterial", {0.0f, 0.0f, 9.0f}, BlendMode::Opaque, 8).materials({});
    Add("NoMesh", {0.0f, 0.0f, 9.0f}, BlendMode::Opaque, 8).mesh(nullptr);
    // Leaves layer 8 alone. "Default" drops out through the mask, and the other objects on layer 8
    // each for a reason of their own.
    camera.cullingMask(LayerMask::Bit(8));
    Build(camera);
    EXPECT_EQ(Names(queue.opaque()), (NameList{"Car"}));
    // With the mask wide open the hidden, disabled and incomplete ones must still stay out, so
    // just "Default" joins, and comes first at distance 5 against 6.
    camera.cullingMask(LayerMask::kEverything);
    Build(camera);
    EXPECT_EQ(Names(queue.opaque()), (NameList{"Default", "Car"}));
}

TEST_F(RenderQueueTest, FrustumCullingUsesWorldBoundsAndIsCounted) {
    Camera& camera = AddCamera();
    Add("Ahead", {0.0f, 0.0f, 5.0f});
    Add("Behind", {0.0f, 0.0f, -5.0f});
    // A long thin mesh whose centre is behind the camera but which reaches in front of it.
    Add("Long", {0.0f, 0.0f, -5.0f}).transform().localScale({1.0f, 1.0f, 20.0f});
    Build(camera);
    // The box is 1 long, so scaled by 20 around z = -5 it reaches from -15 to 5. A test of its
    // centre alone would have thrown it away.
    EXPECT_EQ(Names(queue.opaque()), (NameList{"Long", "Ahead"}));
    // Just "Behind" is counted; it ends at z = -4.5.
    EXPECT_EQ(queue.culledLastBuild(), 1);
}

TEST_F(RenderQueueTest, EachSubmeshGetsItsMaterialAndTheLastServesTheRest) {
    Camera& camera = AddCamera();
    auto mesh = primitives::Box();
    // Splits the box's 36 indices into three equal ranges, one more than there are materials
    // below.
    mesh->subMeshes = {{0, 12}, {12, 12}, {24, 12}};
    auto& renderer = scene.CreateObject("Car").AddComponent<MeshRenderer>();
    renderer.transform().position({0.0f, 0.0f, 5.0f});
    renderer.mesh(mesh);
    renderer.materials({std::make_shared<Material>("Paint", Color::red()),
                        std::make_shared<Material>("Trim", Color::black())});
    Build(camera);
    // The two trim submeshes follow on in the index list: one range.
    ASSERT_EQ(queue.opaque().size(), 2u);
    EXPECT_EQ(Names(queue.opaque()), (NameList{"Paint", "Trim"}));
    EXPECT_EQ(queue.opaque()[1].range.indexStart, 12u);
    // Ranges {12, 12} and {24, 12} touch at 24 and use the same material, so they become {12, 24}.
    EXPECT_EQ(queue.opaque()[1].range.indexCount, 24u);
}

TEST_F(RenderQueueTest, OnlySubmeshesThatFollowOnWithOneMaterialAreJoined) {
    Camera& camera = AddCamera();
    auto mesh = primitives::Box();
    // Paint, trim, paint, paint (out of order in the index list), trim.
    mesh->subMeshes = {{0, 6}, {6, 6}, {12, 6}, {30, 6}, {18, 12}};
    auto& renderer = scene.CreateObject("Car").AddComponent<MeshRenderer>();
    renderer.transform().position({0.0f, 0.0f, 5.0f});
    renderer.mesh(mesh);
    const auto paint = std::make_shared<Material>("Paint", Color::red());
    const auto trim = std::make_shared<Material>("Trim", Color::black());
    renderer.materials({paint, trim, paint, paint, trim});
    Build(camera);
    // The third and fourth submeshes are both paint, but the third ends at 12 + 6 = 18 while the
    // fourth starts at 30. Joining them would draw the trim in between with paint.
    EXPECT_EQ(Names(queue.opaque()), (NameList{"Paint", "Trim", "Paint", "Paint", "Trim"}));
    for (const RenderItem& item : queue.opaque()) {
        // The last submesh is the one that starts at 18 and has 12 indices; the others keep their
        // 6.
        EXPECT_EQ(item.range.indexCount, item.range.indexStart == 18u ? 12u : 6u);
    }
}

TEST_F(RenderQueueTest, CamerasAreOrderedByDepthAndTiesKeepTheirOrder) {
    Camera& c = AddCamera(2.0f);
    Camera& a = AddCamera(-1.0f);
    Camera& b1 = AddCamera(0.0f);
    Camera& b2 = AddCamera(0.0f);
    // A disabled camera is left out of the list, whatever its depth.
    AddCamera(5.0f).enabled(false);
    queue.Collect(engine);
    // The depths run -1, 0, 0, 2. The two at 0 keep the order in which they were created, which
    // calls for a stable sort.
    EXPECT_EQ(queue.cameras(), (std::vector<Camera*>{&a, &b1, &b2, &c}));
}

TEST_F(RenderQueueTest, TheFirstLightSettingsAndSkyHold) {
    SceneObject& sun = scene.CreateObject("Sun");
    // Sets the direction in which the light shines; it need not have length 1, as the lighting
    // gives it back normalized.
    sun.transform().forward({0.0f, -1.0f, 1.0f});
    sun.AddComponent<Light>().intensity(0.5f);
    // A second light that must change nothing: blue would show up in lightColor.
    scene.CreateObject("Moon").AddComponent<Light>().color(Color::blue());
    auto& settings = scene.CreateObject("Settings").AddComponent<RenderSettings>();
    settings.fog(true);
    settings.fogEndDistance(80.0f);
    scene.CreateObject("Sky").AddComponent<SkyGradient>().topColor(Color::green());
    // No Build is needed here, since the lighting is settled while collecting and is the same for
    // each camera.
    queue.Collect(engine);
    const SceneLighting& lighting = queue.lighting();
    EXPECT_TRUE(lighting.hasLight);
    EXPECT_TRUE(Approximately(lighting.lightDirection, Vector3(0.0f, -1.0f, 1.0f).normalized()));
    // Intensity scales red, green and blue but not alpha: white at 0.5 gives (0.5, 0.5, 0.5, 1).
    EXPECT_EQ(lighting.lightColor, Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_TRUE(lighting.fog);
    EXPECT_EQ(lighting.fogEnd, 80.0f);
    EXPECT_TRUE(lighting.hasSky);
    EXPECT_EQ(lighting.skyTop, Color::green());
}

TEST_F(RenderQueueTest, ThePersistentSceneIsDrawnToo) {
    Camera& camera = AddCamera();
    // This object lives outside the scene the fixture created, so it shows up only if Collect
    // visits the persistent scene as well.
    SceneObject& kept = engine.persistentScene().CreateObject("Kept");
    kept.transform().position({0.0f, 0.0f, 5.0f});
    kept.AddComponent<MeshRenderer>(primitives::Box(), std::make_shared<Material>("Kept", Color::white()));
    Build(camera);
    EXPECT_EQ(Names(queue.opaque()), (NameList{"Kept"}));
}

}  // namespace
}  // namespace engine
