// Which effects a camera's view carries and in which order, before any drawing.
#include <gtest/gtest.h>

#include <memory>

#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Trail.h"
#include "engine/render/RenderQueue.h"
#include "engine/scene/Engine.h"
#include "engine/scene/LayerMask.h"

namespace engine {
namespace {

// Places particle systems at chosen distances along +z, in front of a camera left where it was
// created, and looks at the effect items that come out.
class RenderQueueEffectsTest : public ::testing::Test {
protected:
    // Adds a system that holds exactly count particles: it does not play by itself, the particles
    // have no speed, and Emit makes them at once. Each live particle is one quad of 6 indices, so
    // count can be read back from an item's indexCount.
    ParticleSystem& AddParticles(const char* name, Vector3 at, const char* blend, int count = 3,
                                 int layer = 0) {
        SceneObject& object = scene.CreateObject(name);
        object.transform().position(at);
        object.layer(layer);
        ParticleSystem& system = object.AddComponent<ParticleSystem>();
        system.settings(std::make_shared<const ParticleSystemSettings>(ParticleSystemSettings::Parse(
            std::string(R"({"playOnAwake": false, "maxParticles": 5000, "startLifetime": 10, "startSpeed": 0,
                "shape": {"type": "point"}, "texture": "Fx/Smoke", "blend": ")") +
                blend + "\"}",
            std::string("Fx/") + name + ".json")));
        system.Emit(count);
        return system;
    }
    CameraView Build() {
        // Collect has to come first: it gathers what the engine's scenes hold, and Build picks
        // from that for one camera.
        queue.Collect(engine);
        CameraView view;
        queue.Build(camera, view);
        return view;
    }

    Engine engine;
    // The order of these members matters: the scene is made by the engine and the camera by the
    // scene, so each must be initialised after the one it comes from.
    Scene& scene = engine.CreateScene("Queue");
    Camera& camera = scene.CreateObject("Camera").AddComponent<Camera>();
    RenderQueue queue;
};

TEST_F(RenderQueueEffectsTest, AlphaEffectsComeBackToFrontThenTheAdditiveOnes) {
    AddParticles("NearGlow", {0.0f, 0.0f, 2.0f}, "additive");
    AddParticles("Near", {0.0f, 0.0f, 3.0f}, "alpha");
    // The alpha systems get different counts, 3, 2 and 1, which serve as their labels in the
    // checks below.
    AddParticles("Far", {0.0f, 0.0f, 9.0f}, "alpha", 2);
    AddParticles("Middle", {0.0f, 0.0f, 5.0f}, "alpha", 1);
    const CameraView view = Build();
    ASSERT_NE(view.effects, nullptr);
    ASSERT_EQ(view.effects->size(), 4u);
    const std::vector<EffectDrawItem>& items = *view.effects;
    EXPECT_EQ(items[0].indexCount, 2u * 6u) << "Far";
    EXPECT_EQ(items[1].indexCount, 1u * 6u) << "Middle";
    EXPECT_EQ(items[2].indexCount, 3u * 6u) << "Near";
    EXPECT_EQ(items[3].blend, FxBlend::Additive);
    EXPECT_GT(items[0].depth, items[1].depth);
    EXPECT_NE(items[0].texture, nullptr);
    EXPECT_EQ(items[0].texture, items[3].texture) << "one sprite per name";
    // The four systems share one geometry: 3 + 3 + 2 + 1 = 9 quads.
    EXPECT_EQ(view.effectGeometry->indexCount(), 9u * 6u);
}

TEST_F(RenderQueueEffectsTest, OnlyLiveEffectsOnActiveObjectsInTheCameraMaskAreBuilt) {
    AddParticles("Shown", {0.0f, 0.0f, 4.0f}, "alpha");
    AddParticles("Masked", {0.0f, 0.0f, 4.0f}, "alpha", 3, 9);
    AddParticles("Hidden", {0.0f, 0.0f, 4.0f}, "alpha").gameObject().SetActive(false);
    AddParticles("Off", {0.0f, 0.0f, 4.0f}, "alpha").enabled(false);
    AddParticles("Empty", {0.0f, 0.0f, 4.0f}, "alpha", 0);
    SceneObject& trailObject = scene.CreateObject("Mark");
    trailObject.AddComponent<Trail>().settings(
        std::make_shared<const TrailSettings>(TrailSettings::Parse("{}", "Fx/Mark.json")));
    // Bit 9 is the layer of "Masked"; everything else stays visible to the camera.
    camera.cullingMask(LayerMask::kEverything & ~LayerMask::Bit(9));
    const CameraView view = Build();
    ASSERT_EQ(view.effects->size(), 1u) << "a trail without points draws nothing";
    // Three particles of 6 indices each: "Shown" is the one left.
    EXPECT_EQ((*view.effects)[0].indexCount, 18u);
}

TEST_F(RenderQueueEffectsTest, GeometryBeyondTheBufferIsDroppedWholeAndSaidSo) {
    const int quads = static_cast<int>(RenderQueue::kMaxEffectVertices / 4);
    // A quad takes 4 vertices, and the added 1 makes sure that the limit is passed. With room for
    // 40000 vertices, for example, quads is 10000 and 3 systems ask for 15000.
    for (int i = 0; i < quads / 5000 + 1; ++i) {
        AddParticles("Crowd", {0.0f, 0.0f, 4.0f}, "additive", 5000);
    }
    const CameraView view = Build();
    EXPECT_TRUE(queue.effectsTruncatedLastBuild());
    EXPECT_LE(view.effectGeometry->vertexCount(), RenderQueue::kMaxEffectVertices);
    // Geometry may be left out, but not in the middle of a quad, so the index count stays a
    // multiple of 6.
    EXPECT_EQ(view.effectGeometry->indexCount() % 6, 0u);
}

}  // namespace
}  // namespace engine
