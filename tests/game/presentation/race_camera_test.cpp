// The race camera: the opponents' weights, the station on either side, the turn towards "Bone_top"
// and a car without it.
#include "game/presentation/RaceCameraController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/log/Log.h"
#include "engine/math/Quaternion.h"
#include "game/race/CarAI.h"
#include "game/race/CarEngine.h"
#include "game/race/RaceCarInfo.h"
#include "tests/game/race/RaceFixture.h"

namespace game {
namespace {

using RaceState = DragRaceManager::RaceState;

// The weight is 15 minus the distance behind, where a negative number means ahead: −20 gives 35
// and 5 gives 10. At 20 behind, 15 − 20 would be −5, so 0.1 is the floor, and the sum that the
// centre of mass is divided by stays above zero.
TEST(RaceCameraRulesTest, OpponentsAheadWeighFifteenPlusTheirLeadAndThoseBehindLessDownToATenth) {
    EXPECT_FLOAT_EQ(RaceCameraController::OpponentWeight(-20.0f), 35.0f);
    EXPECT_FLOAT_EQ(RaceCameraController::OpponentWeight(20.0f), 0.1f);
    EXPECT_FLOAT_EQ(RaceCameraController::OpponentWeight(5.0f), 10.0f);
    EXPECT_FLOAT_EQ(RaceCameraController::OpponentWeight(0.0f), 15.0f);
}

// The angle is the direction in degrees over 70, held between −1 and 1: 35 degrees give 0.5, while
// 80 and −170 lie past a station and give 1 and −1.
TEST(RaceCameraRulesTest, TheAngleIsSignedBySideAndReachesAStationAtSeventyDegrees) {
    const engine::Vector3 player{0.0f, 0.0f, 0.0f};
    const auto centreAt = [&](float degrees) {
        // A centre whose v = (c.x + 3, 0, c.z) makes `degrees` with +x, towards +z for positive ones.
        const float r = 10.0f;
        const float radians = degrees * 3.14159265f / 180.0f;
        return engine::Vector3{r * std::cos(radians) - 3.0f, 1.0f, r * std::sin(radians)};
    };
    // Here v is zero and has no direction; the angle has to come out as 0 and not as an undefined
    // number.
    EXPECT_NEAR(RaceCameraController::AngleFor({-3.0f, 0.0f, 0.0f}, player), 0.0f, 1e-5f);
    // v × x points down, and the angle is negative, when the centre lies ahead (towards −z).
    EXPECT_NEAR(RaceCameraController::AngleFor(centreAt(35.0f), player), 0.5f, 1e-4f);
    EXPECT_NEAR(RaceCameraController::AngleFor(centreAt(-35.0f), player), -0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(RaceCameraController::AngleFor(centreAt(80.0f), player), 1.0f);
    EXPECT_FLOAT_EQ(RaceCameraController::AngleFor(centreAt(-170.0f), player), -1.0f);
}

// A race of four lanes with the player on the outer one (x = 9), the engines held, and a race camera
// whose stations ride on the player's camera target.
class RaceCameraTest : public ::testing::Test {
protected:
    void Build(test::RaceFixtureOptions options = {}, std::string boneName = "Bone_top") {
        race = std::make_unique<test::RaceFixture>(options);
        race->StartRace();
        for (int lane = 0; lane < options.lanes; ++lane) {
            race->Car(lane).m_carEngine->enabled(false);
            if (auto* ai = race->Car(lane).GetComponent<CarAI>()) {
                ai->enabled(false);
            }
        }
        engine::Scene& scene = *race->scene;
        engine::Transform* target = &race->cameraTargetMain->transform();
        const auto station = [&](const char* name, engine::Vector3 at) {
            engine::SceneObject& object = scene.CreateObject(name, target);
            object.transform().localPosition(at);
            return object.ref();
        };
        engine::SceneObject& cameraObject = scene.CreateObject("RaceCamera");
        // Made inactive, so that the stations and the bone name are in place before the controller
        // starts. Switching it on at the end starts the search for the look target; tests read its
        // result and the turned camera straight after Build, with no frame between.
        cameraObject.SetActive(false);
        camera = &race->sceneContainer->AddComponent<RaceCameraController>(cameraObject);
        camera->m_lookTargetBoneName = std::move(boneName);
        // In the car's frame (it faces −z, turned half round): behind, beside, ahead.
        camera->m_minAnglePos = station("Min", {-3.0f, 3.0f, -9.0f});
        camera->m_centerAnglePos = station("Center", {-6.0f, 2.5f, -2.0f});
        camera->m_maxAnglePos = station("Max", {-4.0f, 2.0f, 7.0f});
        cameraObject.SetActive(true);
    }
    void Place(int lane, engine::Vector3 at) { race->Car(lane).transform().position(at); }
    engine::Vector3 Player() const { return race->Car(race->options.playerLane).transform().position(); }
    engine::Vector3 StationPosition(const engine::Ref<engine::SceneObject>& station) const {
        return station->transform().position();
    }
    float Distance(engine::Vector3 a, engine::Vector3 b) const { return (a - b).magnitude(); }
    engine::Vector3 Bone() const {
        return race->Car(race->options.playerLane).transform().Find("Graphics/Body/Bone_top")->position();
    }
    // Degrees between the camera's forward and the way to the player's Bone_top.
    float LookError() const {
        return engine::Angle(camera->transform().forward(), Bone() - camera->transform().position());
    }

    // Declared before the race, so it hears errors logged while the race and the camera are being
    // built.
    engine::CaptureLogSink log;
    std::unique_ptr<test::RaceFixture> race;
    RaceCameraController* camera = nullptr;
};

TEST_F(RaceCameraTest, TheCentreOfMassWeighsTheOpponentsByTheirPlaceAlongTheStrip) {
    Build();
    Place(3, {9.0f, 0.0f, 0.0f});
    Place(0, {0.0f, 0.0f, -20.0f});  // 20 ahead: 35
    Place(1, {3.0f, 0.0f, 20.0f});   // 20 behind: 0.1
    Place(2, {6.0f, 0.0f, 5.0f});    // 5 behind: 10
    // The player's own car is left out. The weights add up to 45.1, so x is (3 × 0.1 + 6 × 10) /
    // 45.1 ≈ 1.34 and z is (−700 + 2 + 50) / 45.1 ≈ −14.4: the centre is drawn far towards the car
    // ahead.
    const engine::Vector3 expected =
        (engine::Vector3{0.0f, 0.0f, -20.0f} * 35.0f + engine::Vector3{3.0f, 0.0f, 20.0f} * 0.1f +
         engine::Vector3{6.0f, 0.0f, 5.0f} * 10.0f) /
        45.1f;
    EXPECT_LT(Distance(camera->GetCenterOfMass(), expected), 1e-4f);
}

// With the opponents on the player's own spot, v is (3, 0, 0) and lies along +x, which is the
// angle 0 and the centre station.
TEST_F(RaceCameraTest, OpponentsAtThePlayerPutTheCameraAtTheCentreStation) {
    Build();
    for (int lane = 0; lane < 3; ++lane) {
        Place(lane, {9.0f, 0.0f, 0.0f});
    }
    race->Frames(1);
    EXPECT_NEAR(camera->m_angle, 0.0f, 1e-5f);
    EXPECT_LT(Distance(camera->transform().position(), StationPosition(camera->m_centerAnglePos)), 1e-4f);
}

TEST_F(RaceCameraTest, TheCameraSwingsToTheStationOnTheSideOfTheOpponents) {
    Build();
    // Opponents on the player's right and ahead: the min station; behind: the max station.
    for (const float z : {-12.0f, 12.0f, -3.0f}) {
        // The three opponents share one z and so one weight, which puts the centre at x = 3. With
        // the player at 9, v.x is 3 − 9 + 3 = −3, so the direction lies beyond 90 degrees on
        // either side and the station is reached in full, even from z = −3.
        for (int lane = 0; lane < 3; ++lane) {
            Place(lane, {3.0f * static_cast<float>(lane), 0.0f, z});
        }
        // One frame is enough to reach the station: the position is not smoothed, unlike the turn
        // tested below.
        race->Frames(1);
        const auto& station = z < 0.0f ? camera->m_minAnglePos : camera->m_maxAnglePos;
        EXPECT_FLOAT_EQ(camera->m_angle, z < 0.0f ? -1.0f : 1.0f) << z;
        EXPECT_LT(Distance(camera->transform().position(), StationPosition(station)), 1e-3f) << z;
    }
    // A designer's angle between: on the sphere halfway from the centre to the max station.
    camera->m_useCustomAngle = true;
    // With the custom angle switched on, the controller uses m_angle as it was set here, so the
    // opponents no longer move the camera.
    camera->m_angle = 0.5f;
    race->Frames(1);
    const engine::Vector3 expected = engine::Slerp(StationPosition(camera->m_centerAnglePos),
                                                   StationPosition(camera->m_maxAnglePos), 0.5f);
    EXPECT_LT(Distance(camera->transform().position(), expected), 1e-3f);
    EXPECT_LT(LookError(), 0.05f) << "a designer's angle turns the camera at once";
}

TEST_F(RaceCameraTest, TheCameraTurnsToBoneTopSmoothlyOrAtOnceWithRatioSixty) {
    Build();
    EXPECT_NE(camera->m_lookTarget(), nullptr);
    EXPECT_LT(LookError(), 0.05f) << "the look target found at the start turns the camera at once";
    race->Frames(30);
    for (int lane = 0; lane < 3; ++lane) {
        Place(lane, {3.0f * static_cast<float>(lane), 0.0f, -12.0f});
    }
    race->Frames(1);  // a jump to the min station: the turn lags
    const float lagging = LookError();
    EXPECT_GT(lagging, 1.0f);
    race->Frames(60);
    EXPECT_LT(LookError(), lagging * 0.5f) << "and catches up";

    // At 60 frames a second, a ratio of 60 makes up the whole turn in one frame. The opponents are
    // first moved behind the player, so there is again a large turn to make.
    camera->m_lerpRatio = 60.0f;
    for (int lane = 0; lane < 3; ++lane) {
        Place(lane, {3.0f * static_cast<float>(lane), 0.0f, 12.0f});
    }
    race->Frames(1);
    EXPECT_LT(LookError(), 0.05f);
}

TEST_F(RaceCameraTest, ACarWithoutTheNamedNodeIsReportedAndTheCameraOnlyMoves) {
    Build({}, "Bone_nope");
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Look target not found by name: Bone_nope"), 1);
    EXPECT_EQ(camera->m_lookTarget(), nullptr);
    // Kept from before the opponents move: the camera must still travel to the max station, but
    // without a look target its rotation may not change.
    const engine::Quaternion rotation = camera->transform().rotation();
    for (int lane = 0; lane < 3; ++lane) {
        Place(lane, {3.0f * static_cast<float>(lane), 0.0f, 12.0f});
    }
    race->Frames(2);
    EXPECT_LT(Distance(camera->transform().position(), StationPosition(camera->m_maxAnglePos)), 1e-3f);
    EXPECT_LT(engine::Angle(camera->transform().rotation(), rotation), 1e-3f);
}

// No opponents means no weights to divide by, so this case must come out at the angle 0 instead of
// dividing by zero.
TEST_F(RaceCameraTest, WithOneLaneThereIsNoOpponentAndTheCameraStaysAtTheCentreStation) {
    test::RaceFixtureOptions options;
    options.lanes = 1;
    options.playerLane = 0;
    Build(options);
    race->Frames(1);
    EXPECT_FLOAT_EQ(camera->m_angle, 0.0f);
    EXPECT_LT(Distance(camera->transform().position(), StationPosition(camera->m_centerAnglePos)), 1e-4f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace game
