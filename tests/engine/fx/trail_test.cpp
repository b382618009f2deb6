#include <gtest/gtest.h>

#include <memory>

#include "engine/fx/Trail.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {

class TrailTest : public ::testing::Test {
protected:
    Trail& Make(std::string_view json) {
        Trail& trail = scene.CreateObject("Track").AddComponent<Trail>();
        trail.settings(
            std::make_shared<const TrailSettings>(TrailSettings::Parse(json, "Fx/TireTrack.json")));
        return trail;
    }
    // Moves the node along +z by `step` per frame of dt.
    static void Drive(Trail& trail, int frames, float step, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) {
            trail.transform().Translate({0.0f, 0.0f, step}, Space::World);
            trail.Simulate(dt);
        }
    }

    Engine engine;
    Scene& scene = engine.CreateScene("Fx");
};

constexpr std::string_view kTrack = R"({"time": 1, "minVertexDistance": 0.5, "maxPoints": 64, "width": 0.4,
  "alignment": "transformZ", "colorOverAge": [{"time": 0, "color": [0, 0, 0, 0.8]}, {"time": 1, "color": [0, 0, 0, 0]}]})";

TEST_F(TrailTest, LaysPointsWhileEmittingAtTheMinimumDistance) {
    Trail& trail = Make(R"({"time": 10, "minVertexDistance": 0.5})");
    trail.Simulate(0.1f);
    EXPECT_EQ(trail.pointCount(), 1);
    Drive(trail, 4, 0.2f);  // 0.8 units: one more point at 0.6
    EXPECT_EQ(trail.pointCount(), 2);
    EXPECT_NEAR(trail.point(1).position.z, 0.6f, 1e-5f);
    Drive(trail, 3, 0.0f);  // standing still lays nothing
    EXPECT_EQ(trail.pointCount(), 2);

    trail.emitting(false);
    Drive(trail, 3, 1.0f);
    EXPECT_EQ(trail.pointCount(), 2);
    trail.emitting(true);
    trail.Simulate(0.0f);
    EXPECT_EQ(trail.pointCount(), 3);
    EXPECT_NEAR(trail.point(2).position.z, 3.8f, 1e-5f);
}

TEST_F(TrailTest, PointsAgeOutAfterTheirTime) {
    Trail& trail = Make(kTrack);
    Drive(trail, 5, 1.0f);  // a point each frame, at 0.1 ... 0.5 s
    ASSERT_EQ(trail.pointCount(), 5);
    EXPECT_NEAR(trail.AgeOf(trail.point(0)), 0.4f, 1e-5f);
    trail.emitting(false);
    Drive(trail, 6, 0.0f);  // 1.1 s: the first went at 1.1 - 0.1 >= 1
    EXPECT_EQ(trail.pointCount(), 4);
    Drive(trail, 4, 0.0f);
    EXPECT_EQ(trail.pointCount(), 0);
}

TEST_F(TrailTest, AFullRingDropsTheOldestPoint) {
    Trail& trail = Make(R"({"time": 100, "minVertexDistance": 0.1, "maxPoints": 8})");
    Drive(trail, 20, 1.0f);
    ASSERT_EQ(trail.pointCount(), 8);
    EXPECT_FLOAT_EQ(trail.point(0).position.z, 13.0f);
    EXPECT_FLOAT_EQ(trail.point(7).position.z, 20.0f);
}

TEST_F(TrailTest, AMarkFacingDownLiesFlatAndFadesWithAge) {
    Trail& trail = Make(kTrack);
    trail.transform().rotation(Quaternion::Euler(90.0f, 180.0f, 0.0f));  // +z points down
    Drive(trail, 5, 1.0f);
    FxMeshBuffer buffer(64, 96);
    // The view does not matter for a transformZ ribbon.
    const std::size_t segments = trail.BuildGeometry({{30.0f, 5.0f, 0.0f}, Quaternion::identity()}, buffer);
    ASSERT_EQ(segments, 4u);
    ASSERT_EQ(buffer.vertexCount(), 10u);
    EXPECT_EQ(buffer.indexCount(), 24u);
    for (std::size_t i = 0; i < 10; i += 2) {
        const FxVertex& left = buffer.vertices()[i];
        const FxVertex& right = buffer.vertices()[i + 1];
        EXPECT_NEAR(left.position.y, 0.0f, 1e-5f);
        EXPECT_NEAR(right.position.y, 0.0f, 1e-5f);
        EXPECT_NEAR(Distance(left.position, right.position), 0.4f, 1e-5f);
        EXPECT_NEAR(left.position.z, right.position.z, 1e-5f);  // across the path
        EXPECT_FLOAT_EQ(left.uv.x, static_cast<float>(i / 2) / 4.0f);
    }
    // The oldest point (0.4 s old) has faded most.
    EXPECT_NEAR(buffer.vertices()[0].color.a, 0.8f * 0.6f, 1e-5f);
    EXPECT_NEAR(buffer.vertices()[8].color.a, 0.8f, 1e-5f);
}

TEST_F(TrailTest, WhileEmittingTheRibbonReachesTheNode) {
    Trail& trail = Make(R"({"time": 5, "minVertexDistance": 10, "width": 1})");
    trail.Simulate(0.1f);
    Drive(trail, 1, 3.0f);  // not far enough for a point, but drawn to the node
    FxMeshBuffer buffer(16, 24);
    EXPECT_EQ(trail.BuildGeometry({{10.0f, 0.0f, 1.5f}, Quaternion::identity()}, buffer), 1u);
    EXPECT_NEAR(buffer.vertices()[2].position.z, 3.0f, 1e-5f);
    // View alignment: the ribbon turns its face to the camera (off to +x), so it spreads along y.
    EXPECT_NEAR(buffer.vertices()[0].position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(std::abs(buffer.vertices()[0].position.y), 0.5f, 1e-5f);
    trail.emitting(false);
    buffer.Clear();
    EXPECT_EQ(trail.BuildGeometry({{10.0f, 0.0f, 1.5f}, Quaternion::identity()}, buffer), 0u);
}

}  // namespace
}  // namespace engine
