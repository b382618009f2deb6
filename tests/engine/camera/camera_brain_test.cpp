/*
 * Checks which VirtualCamera a CameraBrain makes live and how it moves its own object and a lens
 * callback towards that camera. The fixture supplies a scene, one brain and a helper that places
 * cameras. Most tests call Tick by hand with an exact step, so blend positions can be worked out
 * on paper; the follow and time-scale tests go through engine.Step instead, because they depend on
 * the frame loop. A camera has to be ticked once before a second one is added, otherwise there is
 * nothing to blend from.
 */
#include <gtest/gtest.h>

#include "engine/camera/CameraBrain.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {

class CameraBrainTest : public ::testing::Test {
protected:
    CameraBrainTest() {
        brain = &scene.CreateObject("Main Camera").AddComponent<CameraBrain>();
        // The sink writes into the fixture, so lens holds the field of view last pushed by the
        // brain.
        brain->lensSink([this](float fov) { lens = fov; });
    }

    // The position is set before the component is added. The returned reference belongs to the
    // scene object and dies with it.
    VirtualCamera& Camera(const char* name, Vector3 position, int priority) {
        SceneObject& object = scene.CreateObject(name);
        object.transform().position(position);
        VirtualCamera& camera = object.AddComponent<VirtualCamera>();
        camera.priority(priority);
        return camera;
    }
    Vector3 MainPosition() const { return brain->transform().position(); }

    // Must stay above scene, whose initialiser calls into it.
    Engine engine;
    Scene& scene = engine.CreateScene("Cameras");
    CameraBrain* brain = nullptr;
    float lens = 0.0f;
};

TEST_F(CameraBrainTest, HighestPriorityEnabledCameraIsLive) {
    // With blend time 0 a switch completes within one Tick, so positions can be compared exactly.
    brain->defaultBlendTime(0.0f);
    VirtualCamera& garage = Camera("Garage", {0.0f, 2.0f, -5.0f}, 10);
    VirtualCamera& race = Camera("Race", {3.0f, 1.0f, 0.0f}, 5);
    race.fieldOfView(50.0f);
    brain->Tick(0.02f);
    EXPECT_EQ(brain->activeCamera(), &garage);
    EXPECT_EQ(MainPosition(), Vector3(0.0f, 2.0f, -5.0f));
    // Garage sets no field of view, so 60 is the default of a VirtualCamera.
    EXPECT_FLOAT_EQ(lens, 60.0f);

    race.priority(20);  // the race starts
    brain->Tick(0.02f);
    EXPECT_EQ(brain->activeCamera(), &race);
    EXPECT_EQ(MainPosition(), Vector3(3.0f, 1.0f, 0.0f));  // blend time 0: a cut
    EXPECT_FLOAT_EQ(lens, 50.0f);

    // A camera drops out in two ways: its component is disabled or its object is inactive. Race
    // still has priority 20 and would win if either were ignored.
    race.enabled(false);
    brain->Tick(0.02f);
    EXPECT_EQ(brain->activeCamera(), &garage);
    race.enabled(true);
    race.gameObject().SetActive(false);
    brain->Tick(0.02f);
    EXPECT_EQ(brain->activeCamera(), &garage);
    // Race is still inactive, so destroying Garage leaves no candidate.
    Destroy(garage.gameObject());
    engine.Step(0.02f);
    EXPECT_EQ(brain->activeCamera(), nullptr);  // none left: the main camera stays
    EXPECT_EQ(MainPosition(), Vector3(0.0f, 2.0f, -5.0f));
}

// B is enabled last and wins the tie at 10. Switching A off and on makes it the newer one, without
// any change of priority.
TEST_F(CameraBrainTest, EqualPrioritiesGoToTheMostRecentlyEnabled) {
    brain->defaultBlendTime(0.0f);
    VirtualCamera& a = Camera("A", {1.0f, 0.0f, 0.0f}, 10);
    VirtualCamera& b = Camera("B", {2.0f, 0.0f, 0.0f}, 10);
    brain->Tick(0.02f);
    EXPECT_EQ(brain->activeCamera(), &b);
    a.enabled(false);
    a.enabled(true);
    brain->Tick(0.02f);
    EXPECT_EQ(brain->activeCamera(), &a);
    a.gameObject().SetActive(false);
    brain->Tick(0.02f);
    EXPECT_EQ(brain->activeCamera(), &b);
}

TEST_F(CameraBrainTest, BlendEasesInAndOutOverTheDesignerTime) {
    VirtualCamera& from = Camera("From", {0.0f, 0.0f, 0.0f}, 10);
    // Makes From live while it is alone; without this Tick, To would be the first camera seen and
    // there would be no blend.
    brain->Tick(0.0f);
    VirtualCamera& to = Camera("To", {10.0f, 0.0f, 0.0f}, 20);
    to.gameObject().transform().rotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
    to.fieldOfView(40.0f);
    to.blendInTime(2.0f);
    // A zero step starts the blend at weight 0, so the main camera has not moved yet.
    brain->Tick(0.0f);
    ASSERT_TRUE(brain->isBlending());
    EXPECT_EQ(MainPosition(), Vector3::zero());

    brain->Tick(0.5f);  // t = 0.25: 3t² - 2t³ = 0.15625
    EXPECT_NEAR(MainPosition().x, 1.5625f, 1e-4f);
    brain->Tick(0.5f);  // the midpoint
    EXPECT_NEAR(MainPosition().x, 5.0f, 1e-4f);
    // Halfway from the default 60 to 40.
    EXPECT_NEAR(lens, 50.0f, 1e-4f);
    EXPECT_NEAR(brain->transform().eulerAngles().y, 45.0f, 1e-2f);
    EXPECT_FLOAT_EQ(brain->blendWeight(), 0.5f);

    to.transform().position({20.0f, 0.0f, 0.0f});  // the blend follows a moving camera
    // 0.5 + 0.5 + 1.0 uses up the 2 seconds. The end is x = 20, not the 10 that held when the
    // blend began.
    brain->Tick(1.0f);
    EXPECT_FALSE(brain->isBlending());
    EXPECT_EQ(MainPosition(), Vector3(20.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(lens, 40.0f);
    (void)from;
}

// The new blend runs from x = 5 to A at 0 over 1 second, so its midpoint is 2.5. Starting from B's
// own place would jump to 10 first.
TEST_F(CameraBrainTest, ABlendInterruptedStartsFromWhereTheCameraStands) {
    brain->defaultBlendTime(1.0f);
    Camera("A", {0.0f, 0.0f, 0.0f}, 10);
    brain->Tick(0.0f);
    VirtualCamera& b = Camera("B", {10.0f, 0.0f, 0.0f}, 20);
    brain->Tick(0.0f);
    brain->Tick(0.5f);
    EXPECT_NEAR(MainPosition().x, 5.0f, 1e-4f);
    b.enabled(false);  // back to A, from x = 5
    brain->Tick(0.0f);
    EXPECT_NEAR(MainPosition().x, 5.0f, 1e-4f);
    brain->Tick(0.5f);
    EXPECT_NEAR(MainPosition().x, 2.5f, 1e-4f);
}

TEST_F(CameraBrainTest, FollowAndLookAtTargetsPlaceTheCamera) {
    brain->defaultBlendTime(0.0f);
    SceneObject& car = scene.CreateObject("Car");
    car.transform().position({0.0f, 0.0f, -30.0f});
    VirtualCamera& chase = Camera("Chase", Vector3::zero(), 10);
    // Car at z = -30 plus the offset (0, 2, 6) gives (0, 2, -24). The aim point is (0, 1, -30), so
    // the view direction is (0, -1, -6), of length sqrt(37).
    chase.follow(&car.transform(), {0.0f, 2.0f, 6.0f});
    chase.lookAt(&car.transform(), {0.0f, 1.0f, 0.0f});
    engine.Step(0.02f);  // through the brain's LateUpdate
    EXPECT_EQ(MainPosition(), Vector3(0.0f, 2.0f, -24.0f));
    const Vector3 forward = brain->transform().forward();
    EXPECT_NEAR(forward.z, -6.0f / std::sqrt(37.0f), 1e-4f);
    EXPECT_NEAR(forward.y, -1.0f / std::sqrt(37.0f), 1e-4f);

    Destroy(car);
    engine.Step(0.02f);  // gone at the end of this frame
    // The first frame whose update runs without the car.
    engine.Step(0.02f);
    EXPECT_EQ(chase.followTarget(), nullptr);
    EXPECT_EQ(MainPosition(), Vector3::zero());  // its own placement again
}

TEST_F(CameraBrainTest, ABrainMadeAfterTheCamerasFindsThem) {
    VirtualCamera& early = Camera("Early", {4.0f, 0.0f, 0.0f}, 10);
    SceneObject& other = scene.CreateObject("Second Camera");
    CameraBrain& late = other.AddComponent<CameraBrain>();
    // The default blend time is in force, yet a zero step already lands on x = 4: a brain's first
    // camera is taken as a cut.
    late.Tick(0.0f);
    EXPECT_EQ(late.activeCamera(), &early);
    EXPECT_EQ(other.transform().position(), Vector3(4.0f, 0.0f, 0.0f));
}

TEST_F(CameraBrainTest, BlendsRunOnScaledTimeUnlessTold) {
    Camera("A", Vector3::zero(), 10);
    engine.Step(0.02f);
    Camera("B", {10.0f, 0.0f, 0.0f}, 20);
    // B has not been ticked yet, so its whole blend falls under the zero scale.
    engine.time().timeScale(0.0f);
    engine.Step(0.1f);
    engine.Step(0.1f);
    EXPECT_EQ(MainPosition(), Vector3::zero());  // paused
    brain->ignoreTimeScale(true);
    // Ten steps of 0.1 make t = 0.5 and x = 5. Had the two paused steps counted, t would be 0.6
    // and x about 6.48.
    for (int i = 0; i < 10; ++i) {
        engine.Step(0.1f);
    }
    EXPECT_NEAR(MainPosition().x, 5.0f, 1e-3f);  // 1 s of the default 2 s
}

}  // namespace
}  // namespace engine
