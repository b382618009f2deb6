// Whole games: boot, then races back to back, each ended by the result screen's continue, which
// reloads the race scene through the scene queue.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "game/flow/BootLoader.h"
#include "game/flow/SceneQueue.h"
#include "game/localization/Localizator.h"
#include "game/progress/CarInfo.h"
#include "game/progress/GameSettings.h"
#include "game/progress/Player.h"
#include "game/race/DragRaceManager.h"
#include "game/race/TransmissionUpProbability.h"
#include "game/ui/HUDView.h"
#include "host/sim/GameRun.h"

namespace {

using host::sim::GameRun;
using host::sim::GameRunOptions;

// What must be the very same object in every race.
struct Services {
    const void* player;
    const void* carInfo;
    const void* shiftModel;
    const void* sceneQueue;
    const void* boot;
    const void* settings;
    const void* localizator;
    bool operator==(const Services&) const = default;
};

Services Take(GameRun& run) {
    auto& project = run.project();
    return {&project.Resolve<game::Player>(),
            &project.Resolve<game::CarInfo>(),
            &project.Resolve<game::TransmissionUpProbability>(),
            &project.Resolve<game::SceneQueue>(),
            &project.Resolve<game::BootLoader>(),
            &game::GameSettings::m_Instance(),
            &game::Localizator::m_Instance()};
}

// Every object of the open scenes and of the persistent scene.
std::size_t ObjectCount(engine::Engine& engine) {
    std::size_t count = engine.persistentScene().objects().size();
    for (const engine::Scene* scene : engine.scenes()) {
        count += scene->objects().size();
    }
    return count;
}

TEST(ThreeRaces, ServicesSurviveTheReloadsAndEachRaceGetsFreshSceneObjects) {
    engine::CaptureLogSink log;
    GameRunOptions options;
    options.seed = 11;
    GameRun run(options);

    std::vector<std::size_t> objectCounts;
    std::vector<std::uint64_t> managerIds;
    engine::Ref<game::DragRaceManager> previousManager;
    engine::Ref<game::HUDView> previousHud;
    engine::Ref<engine::SceneObject> previousCar;
    const Services services = Take(run);
    int gold = run.project().Resolve<game::Player>().m_goldCount();
    for (int race = 1; race <= 3; ++race) {
        SCOPED_TRACE("race " + std::to_string(race));
        run.BeginRace();
        game::DragRaceManager* manager = run.manager();
        ASSERT_NE(manager, nullptr);
        // The previous race's scene, with its manager, HUD and cars, is gone.
        EXPECT_EQ(previousManager.get(), nullptr);
        EXPECT_EQ(previousHud.get(), nullptr);
        EXPECT_EQ(previousCar.get(), nullptr);
        ASSERT_EQ(run.engine().scenes().size(), 1u);
        EXPECT_EQ(run.engine().scenes()[0]->path(), "Assets/RaceScene.orvane");
        objectCounts.push_back(ObjectCount(run.engine()));
        managerIds.push_back(manager->instanceId());
        previousManager = manager;
        previousHud = manager->m_hudView;
        previousCar = manager->m_playerCar();
        EXPECT_NE(previousCar.get(), nullptr);
        EXPECT_TRUE(Take(run) == services);

        // A leaked subscriber of a process-wide message would be called here after its end.
        game::Localizator::m_Instance().m_language("Russian");
        game::Localizator::m_Instance().m_language("English");

        while (run.StepRace()) {
        }
        const host::sim::RaceResult result = run.EndRace();
        ASSERT_TRUE(result.finished);
        gold += result.reward;
        EXPECT_EQ(result.gold, gold);  // paid into the player who outlives the scene
        EXPECT_EQ(game::GameSettings::m_Instance().m_gamesCount.m_value, race);
    }
    EXPECT_EQ(objectCounts[1], objectCounts[0]);
    EXPECT_EQ(objectCounts[2], objectCounts[0]);
    EXPECT_LT(managerIds[0], managerIds[1]);
    EXPECT_LT(managerIds[1], managerIds[2]);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0)
        << (log.Texts(engine::LogLevel::Error).empty() ? std::string()
                                                       : log.Texts(engine::LogLevel::Error).front());
}

}  // namespace
