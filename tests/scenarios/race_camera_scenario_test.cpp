// A whole race with its presentation built and nothing drawn: on every frame the race camera keeps the
// player's car (its "Bone_top") in its picture, and some opponent too while any is within 30 units.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "game/presentation/CarView.h"
#include "game/presentation/RaceCameraController.h"
#include "game/race/DragRaceManager.h"
#include "game/race/RaceCarInfo.h"
#include "game/util/PositionNodeExtension.h"
#include "host/sim/GameRun.h"
#include "tests/support/TempDir.h"

namespace {

using RaceState = game::DragRaceManager::RaceState;

// One thing missing from the picture on one frame. A frame can add two of these, one for the
// player and one for the opponents.
struct Frame {
    float time = 0.0f;
    std::string what;
};

// The pair holds the run's seed and the bot's skill.
class RaceCameraScenario : public ::testing::TestWithParam<std::pair<std::uint64_t, float>> {};

TEST_P(RaceCameraScenario, ThePlayerAndANearOpponentStayInThePicture) {
    engine::CaptureLogSink log;
    engine::testing::TempDir dir;
    host::sim::GameRunOptions options;
    options.storePath = dir.path() / "prefs.sqlite";
    options.seed = GetParam().first;
    options.botSkill = GetParam().second;
    // No renderer is set, so the presentation is asked for explicitly; the CarView assertion below
    // stops the test if it was not built.
    options.presentation = true;
    host::sim::GameRun run(options);
    run.BeginRace();
    game::DragRaceManager& manager = *run.manager();
    engine::Scene& scene = manager.gameObject().scene();
    game::RaceCameraController* controller = scene.FindObjectOfType<game::RaceCameraController>(true);
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(manager.m_playerCar(), nullptr);
    ASSERT_NE(manager.m_playerCar()->GetComponent<game::CarView>(), nullptr) << "the presentation is built";
    const engine::Transform* bone =
        game::PositionNodeExtension::FindRecursive(manager.m_playerCar()->transform(), "Bone_top");
    ASSERT_NE(bone, nullptr);

    // What the race camera sees: a camera placed where it stands, with the main camera's lens and a
    // phone's screen.
    engine::Camera* main = manager.m_mainCamera.get();
    ASSERT_NE(main, nullptr);
    engine::Camera& probe = scene.CreateObject("Probe").AddComponent<engine::Camera>();
    // Only the probe's projection is used, so it stays disabled.
    probe.enabled(false);
    probe.screenSize({1280.0f, 720.0f});
    probe.fieldOfView(main->fieldOfView());
    probe.nearClipPlane(main->nearClipPlane());
    // A point behind a perspective camera can still project to an x and y inside the screen, so
    // the depth is tested as well. A point right on the border counts as seen, and one hidden
    // behind another object does too, since nothing here tests for cover.
    const auto seen = [&](engine::Vector3 world) {
        const engine::Vector3 p = probe.WorldToScreenPoint(world);
        return p.z > probe.nearClipPlane() && p.x >= 0.0f && p.x <= 1280.0f && p.y >= 0.0f && p.y <= 720.0f;
    };

    int frames = 0, framesWithNear = 0;
    std::vector<Frame> misses;
    while (run.StepRace()) {
        // Frames on which the controller is off are neither judged nor counted.
        if (!controller->isActiveAndEnabled()) {
            continue;
        }
        ++frames;
        // Copied after the step, so the probe and the cars are compared as they stand on the same
        // frame.
        probe.transform().SetPositionAndRotation(controller->transform().position(),
                                                 controller->transform().rotation());
        const float now = run.engine().time().unscaledTime();
        if (!seen(bone->position())) {
            misses.push_back({now, "the player's Bone_top"});
        }
        const float playerZ = manager.m_playerCar()->transform().position().z;
        bool anyNear = false, anySeen = false;
        for (const game::RaceCarInfo* car : manager.m_raceCars()) {
            if (car->m_isPlayer) {
                continue;
            }
            const engine::Vector3 at = car->transform().position();
            // Distance counts along z only: with the player at 100, an opponent at 75 is near and
            // one at 131 is not.
            anyNear = anyNear || std::abs(at.z - playerZ) < 30.0f;
            // Looks at every opponent, not just the near ones, so a farther car in the picture
            // satisfies the rule. The point tested lies 0.6 above the car's position.
            anySeen = anySeen || seen(at + engine::Vector3{0.0f, 0.6f, 0.0f});
        }
        if (anyNear) {
            ++framesWithNear;
            if (!anySeen) {
                misses.push_back({now, "every opponent, one within 30 units,"});
            }
        }
        // Left at the end of the loop body, so the first game-over frame is still judged.
        if (manager.m_raceState.m_curState() == RaceState::GameOver) {
            break;
        }
    }
    // Without these two minimums a run that judged hardly any frames would pass with no misses.
    EXPECT_GT(frames, 600) << "a whole race, from the start to game over";
    EXPECT_GT(framesWithNear, 100);
    // Reports a spread of the misses instead of all: 100 of them give a step of 8 and 13 reports.
    // Below 12 the division gives 0, and the max keeps the step at 1 so that the loop ends.
    for (std::size_t i = 0; i < misses.size(); i += std::max<std::size_t>(1, misses.size() / 12)) {
        ADD_FAILURE() << misses[i].what << " out of the picture at " << misses[i].time << " s";
    }
    // Shows the full count, including the misses skipped above.
    EXPECT_EQ(misses.size(), 0u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// A driver who wins, one who falls behind and one in between: the camera works on both sides.
INSTANTIATE_TEST_SUITE_P(Drivers, RaceCameraScenario,
                         ::testing::Values(std::pair{std::uint64_t{11}, 1.0f},
                                           std::pair{std::uint64_t{11}, 0.2f},
                                           std::pair{std::uint64_t{4}, 0.6f}));

}  // namespace
