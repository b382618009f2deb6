// The camera rigs: the fixed-angle follow camera's offset and height limits, the parallax tilt and its
// spring back, the split-screen layouts, and the depth-texture switch.
#include <gtest/gtest.h>

#include <memory>

#include "engine/log/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/services/Device.h"
#include "game/core/SceneSingletons.h"
#include "game/presentation/CameraParallax.h"
#include "game/presentation/EnableDepthRendering.h"
#include "game/presentation/FixedAngleCamera.h"
#include "game/presentation/SplitScreen.h"

namespace game {
namespace {

// The usual step of these tests: Frames(60) is one second of simulated time.
constexpr float kFrame = 1.0f / 60.0f;

// Gives each test its own engine with one scene and a log that can be searched. Time moves only
// through Frames or a direct update call.
class CameraRigsTest : public ::testing::Test {
protected:
    // The device is reached through a global function and outlives the fixture, so a gyroscope
    // switched on by one test would leak into the next. The body runs before the members are
    // destroyed, so the reset happens while the world still exists.
    ~CameraRigsTest() override { engine::ResetDevice(); }
    void Frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) {
            world.Step(dt);
        }
    }

    // Members are destroyed in reverse order: the singleton scope goes before the engine it refers
    // to, and the log goes last.
    engine::CaptureLogSink log;
    engine::Engine world;
    SceneSingletons::EngineScope singletons{world};
    engine::Scene& scene = world.CreateScene("Rigs");
};

TEST_F(CameraRigsTest, TheFixedAngleCameraStandsUpAndBesideItsTargetAndLooksBackAtIt) {
    FixedAngleCamera& camera = scene.CreateObject("Camera").AddComponent<FixedAngleCamera>();
    // The expected offset is about 20 long and rises at 60 degrees: 20 * sin 60 = 17.32 up and 20
    // * cos 60 = 10 along the ground, split evenly into 7.07 on x and z.
    const engine::Vector3 offset = camera.m_offset();
    EXPECT_NEAR(offset.x, 7.07f, 0.01f);
    EXPECT_NEAR(offset.y, 17.32f, 0.01f);
    EXPECT_NEAR(offset.z, 7.07f, 0.01f);

    camera.transform().position({1.0f, 2.0f, 3.0f});
    Frames(3);
    EXPECT_EQ(camera.transform().position(), (engine::Vector3{1.0f, 2.0f, 3.0f})) << "no target, no move";

    engine::SceneObject& target = scene.CreateObject("Target");
    target.transform().position({4.0f, 0.0f, -10.0f});
    camera.SetTarget(&target.transform());
    Frames(1, 0.01f);  // with the default rate the height follows at once from 0.01 s on
    EXPECT_LT((camera.transform().position() - (target.transform().position() + offset)).magnitude(), 1e-4f);
    EXPECT_LT(engine::Angle(camera.transform().forward(), -offset), 0.01f);

    // The height stays the same here, so the check isolates the horizontal motion: a jump of 24
    // and 40 units must be made up in one step.
    target.transform().position({-20.0f, 0.0f, 30.0f});
    Frames(1, 0.01f);
    EXPECT_LT((camera.transform().position() - (target.transform().position() + offset)).magnitude(), 1e-4f)
        << "horizontal moves are followed exactly";
}

TEST_F(CameraRigsTest, TheFollowCamerasHeightLagsButNeverBeyondItsLimits) {
    FixedAngleCamera& camera = scene.CreateObject("Camera").AddComponent<FixedAngleCamera>();
    engine::SceneObject& target = scene.CreateObject("Target");
    camera.SetTarget(&target.transform());
    // Called by hand rather than through Frames, so the step is exact. At the default rate this
    // long step settles the camera at its ideal height, about 17.32, before the rate is lowered.
    camera.UpdatePosition(1.0f);
    const float start = camera.transform().position().y;
    camera.m_lerpYCoef = 1.0f;

    // 10 up: the interpolation raises it by 1 (factor 0.1), the limit then to 5 below the ideal height.
    target.transform().position({0.0f, 10.0f, 0.0f});
    // The ideal height is now 27.32. Interpolation alone would reach 18.32, and the limit lifts
    // that to 22.32.
    camera.UpdatePosition(0.1f);
    EXPECT_NEAR(camera.transform().position().y, start + 10.0f - 5.0f, 1e-4f);
    // 10 down: held at most 5 above.
    target.transform().position({0.0f, -10.0f, 0.0f});
    // From 22.32 towards an ideal of 7.32, interpolation gives 20.82, and the limit pulls it down
    // to 12.32.
    camera.UpdatePosition(0.1f);
    EXPECT_NEAR(camera.transform().position().y, start - 10.0f + 5.0f, 1e-4f);
    // A small step: only the interpolation.
    const float before = camera.transform().position().y;
    // The step is small enough to stay inside the limit: the gap to the new ideal of 6.82 is 5.5,
    // and a tenth of it closed leaves 4.95, just under 5.
    target.transform().position({0.0f, -10.5f, 0.0f});
    camera.UpdatePosition(0.1f);
    const float ideal = start - 10.5f;
    EXPECT_NEAR(camera.transform().position().y, before + (ideal - before) * 0.1f, 1e-4f);
}

TEST_F(CameraRigsTest, ParallaxTiltsWithTheDeviceWithinItsLimitAndSpringsBackWhenHeldStill) {
    engine::Gyroscope& gyroscope = engine::Device().gyroscope;
    // Set before the component is added, so the parallax already finds a gyroscope when it starts.
    gyroscope.present(true);
    engine::SceneObject& rig = scene.CreateObject("Rig");
    rig.transform().localRotation(engine::Quaternion::Euler(10.0f, 30.0f, 0.0f));
    CameraParallax& parallax = rig.AddComponent<CameraParallax>();
    Frames(1);
    EXPECT_TRUE(gyroscope.enabled());
    const engine::Quaternion rest = parallax.m_initialRotation();

    float largest = 0.0f;
    for (int i = 0; i < 30; ++i) {  // the phone turns by 1 degree a frame about its y axis
        gyroscope.SetAttitude(gyroscope.attitude() *
                              engine::Quaternion::AngleAxis(1.0f, engine::Vector3::up()));
        Frames(1);
        // Checked on each frame of the turn, not only at the end, so a brief overshoot fails too.
        // The zero z means the view never rolls.
        EXPECT_LE(parallax.m_targetEulerDelta().magnitude(), parallax.m_angleLimit + 1e-4f);
        EXPECT_FLOAT_EQ(parallax.m_targetEulerDelta().z, 0.0f);
        largest = std::max(largest, engine::Angle(rig.transform().localRotation(), rest));
    }
    // The lower bound keeps the test from passing with a rig that does not move at all.
    EXPECT_GT(largest, 0.5f);
    EXPECT_LE(largest, parallax.m_angleLimit + 0.01f);
    // Three seconds without a change of attitude, after which the rig must be back at its initial
    // rotation.
    Frames(180);  // held still
    EXPECT_LT(engine::Angle(rig.transform().localRotation(), rest), 0.01f);
}

TEST_F(CameraRigsTest, WithoutAGyroscopeTheParallaxStaysAtRest) {
    engine::SceneObject& rig = scene.CreateObject("Rig");
    rig.transform().localRotation(engine::Quaternion::Euler(0.0f, 45.0f, 0.0f));
    rig.AddComponent<CameraParallax>();
    // The attitude changes although no gyroscope was declared present, so the rig has to keep its
    // 45 degrees.
    engine::Device().gyroscope.SetAttitude(engine::Quaternion::Euler(30.0f, 40.0f, 0.0f));
    Frames(60);
    EXPECT_LT(engine::Angle(rig.transform().localRotation(), engine::Quaternion::Euler(0.0f, 45.0f, 0.0f)),
              1e-4f);
}

TEST_F(CameraRigsTest, TheGyroscopeRunsWhileAnyParallaxIsEnabled) {
    CameraParallax& a = scene.CreateObject("A").AddComponent<CameraParallax>();
    CameraParallax& b = scene.CreateObject("B").AddComponent<CameraParallax>();
    Frames(1);
    // The counter is static and shared by the components: a going off leaves one user and the
    // gyroscope on, b going off brings it to 0 and switches it off.
    EXPECT_EQ(CameraParallax::m_gyroRefCounter(), 2);
    a.enabled(false);
    EXPECT_TRUE(engine::Device().gyroscope.enabled());
    b.enabled(false);
    EXPECT_EQ(CameraParallax::m_gyroRefCounter(), 0);
    EXPECT_FALSE(engine::Device().gyroscope.enabled());
}

TEST(CameraParallaxRulesTest, DeviceAttitudeAndAngleSnapping) {
    engine::Gyroscope gyroscope(true);
    gyroscope.enabled(true);
    // The components form a unit quaternion: 0.01 + 0.04 + 0.09 + 0.86 = 1.
    gyroscope.SetAttitude(engine::Quaternion(0.1f, 0.2f, 0.3f, 0.927362f));
    const engine::Quaternion q = CameraParallax::GetDeviceRotation(gyroscope);
    const engine::Quaternion reading = gyroscope.attitude();
    EXPECT_FLOAT_EQ(q.x, reading.x);
    EXPECT_FLOAT_EQ(q.y, reading.y);
    // Flipping z and w is the same rotation as flipping x and y, since a quaternion and its
    // negative turn alike.
    EXPECT_FLOAT_EQ(q.z, -reading.z);
    EXPECT_FLOAT_EQ(q.w, -reading.w);
    // Angles above 180 wrap to negative ones, 350 to -10, while exactly 180 stays as it is.
    EXPECT_EQ(CameraParallax::SnapEulerAngles({350.0f, 180.0f, 90.0f}),
              (engine::Vector3{-10.0f, 180.0f, 90.0f}));
}

class SplitScreenTest : public CameraRigsTest {
protected:
    template <class Layout>
    Layout& MakeLayout(float padding) {
        // The padding is set after the component is added, so tests make the layout first and add
        // the cameras afterwards.
        Layout& layout = scene.CreateObject("SplitScreen").AddComponent<Layout>();
        layout.m_padding = padding;
        return layout;
    }
    engine::Camera& AddCamera(int priority) {
        engine::SceneObject& object = scene.CreateObject("Camera" + std::to_string(priority));
        // Holds back waking until the return, so the split-screen component wakes with its
        // priority set and the camera beside it.
        engine::Engine::AwakeBatch batch(world);
        engine::Camera& camera = object.AddComponent<engine::Camera>();
        object.AddComponent<SplitScreenCamera>().m_priority = priority;
        return camera;
    }
};

TEST_F(SplitScreenTest, HorizontalStacksTheViewsFromTheBottomInPriorityOrder) {
    MakeLayout<SplitScreenHorizontal>(0.01f);
    engine::Camera& two = AddCamera(2);
    engine::Camera& zero = AddCamera(0);
    engine::Camera& one = AddCamera(1);
    // Three views leave two gaps of 0.01, so each gets 0.98 / 3 = 0.326667. The second starts at
    // 0.336667, one share and one gap up, and the third at twice that. The cameras are added as 2,
    // 0, 1 so that creation order cannot pass for priority order.
    const float share = (1.0f - 0.02f) / 3.0f;
    EXPECT_NEAR(share, 0.326666f, 1e-5f);
    for (const auto& [camera, offset] : {std::pair{&zero, 0.0f}, {&one, 0.336666f}, {&two, 0.673333f}}) {
        EXPECT_FLOAT_EQ(camera->rect().x, 0.0f);
        EXPECT_FLOAT_EQ(camera->rect().width, 1.0f);
        EXPECT_NEAR(camera->rect().y, offset, 1e-5f);
        EXPECT_NEAR(camera->rect().height, share, 1e-5f);
    }
    // One leaves: the other two share the screen.
    one.gameObject().SetActive(false);
    // With one gap left, each view gets 0.99 / 2 = 0.495 and the upper one starts at 0.495 + 0.01.
    // No frame is stepped, so the layout has to react at once.
    EXPECT_NEAR(zero.rect().height, 0.495f, 1e-5f);
    EXPECT_NEAR(two.rect().y, 0.505f, 1e-5f);
}

TEST_F(SplitScreenTest, VerticalPutsTheViewsSideBySideAndOneViewFillsTheScreen) {
    MakeLayout<SplitScreenVertical>(0.01f);
    engine::Camera& only = AddCamera(5);
    EXPECT_FLOAT_EQ(only.rect().x, 0.0f);
    EXPECT_FLOAT_EQ(only.rect().y, 0.0f);
    EXPECT_FLOAT_EQ(only.rect().width, 1.0f);
    EXPECT_FLOAT_EQ(only.rect().height, 1.0f);
    // A negative priority is valid and sorts ahead of 5, so the newcomer takes the left side and
    // the existing view moves right.
    engine::Camera& first = AddCamera(-1);
    EXPECT_NEAR(first.rect().x, 0.0f, 1e-6f);
    EXPECT_NEAR(first.rect().width, 0.495f, 1e-6f);
    EXPECT_NEAR(only.rect().x, 0.505f, 1e-6f);
    EXPECT_FLOAT_EQ(only.rect().height, 1.0f);
}

TEST_F(CameraRigsTest, EnableDepthRenderingAsksTheCameraForItsDepthTexture) {
    engine::SceneObject& object = scene.CreateObject("Camera");
    {
        engine::Engine::AwakeBatch batch(world);
        object.AddComponent<engine::Camera>();
        object.AddComponent<EnableDepthRendering>();
    }
    EXPECT_TRUE(object.GetComponent<engine::Camera>()->renderDepthTexture());
    // No camera on this object and no frame stepped: the error must be logged once, as soon as the
    // component is added.
    scene.CreateObject("NoCamera").AddComponent<EnableDepthRendering>();
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "EnableDepthRendering: no Camera"), 1);
}

}  // namespace
}  // namespace game
