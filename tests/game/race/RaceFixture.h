#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/di/Container.h"
#include "engine/scene/Engine.h"
#include "game/race/CarAIConfig.h"
#include "game/race/CarEngineSettings.h"
#include "game/race/RaceInstallers.h"
#include "game/race/TransmissionUpProbability.h"

namespace game {
class AllCars;
class CarEngine;
class CarPlayer;
class CarView;
class DragRaceManager;
class GameOverView;
class HUDView;
class RaceCarInfo;
}  // namespace game

namespace game::test {

// A short race scene for race-manager, driver and HUD tests: a fresh store, the project services,
// a track of some lanes with a near finish, a roster of plain cars (CarData, CarEngine, CarView),
// the manager with its HUD and result screen. Steps at 60 frames per second.
struct RaceFixtureOptions {
    int lanes = 4;
    int playerLane = 3;
    int rosterSize = 6;
    float finishDistance = 60.0f;
    float slowmotionDistance = 50.0f;
    std::string carsLayerName = "Cars";
    int cameraWidth = 1280;
    int cameraHeight = 720;
    CarAIConfig aiConfig = DefaultAiConfig();
    CarEngineSettings low = QuickEngine(1.0f);
    CarEngineSettings high = QuickEngine(2.0f);
    // Runs on the store before the services load (stored progress for the test).
    std::function<void()> prepareStore;
    // Binds the Player, which the manager pays the reward to.
    bool installPlayer = false;

    static CarAIConfig DefaultAiConfig();
    static CarEngineSettings QuickEngine(float strength);
};

class RaceFixture {
public:
    explicit RaceFixture(RaceFixtureOptions options = {});
    ~RaceFixture();

    void Frames(int count);
    // Steps until done() holds or maxSeconds of game time pass; returns whether done() held.
    bool StepUntil(const std::function<bool()>& done, float maxSeconds = 60.0f);
    float Now() const { return engine.time().time(); }

    // The main menu's start: shows the HUD and starts the race.
    void StartRace();
    // Holds the gas (the player's press) until the countdown runs, then lets the race run.
    void RevUntilCountdown();

    RaceCarInfo& Car(int lane) const;
    CarEngine& PlayerEngine() const;
    CarPlayer& Player() const;
    CarView& View(int lane) const;

    RaceFixtureOptions options;
    std::filesystem::path storeFolder;
    engine::Engine engine;
    std::shared_ptr<AllCars> allCars;
    std::unique_ptr<DragRaceInstaller> dragRaceInstaller;
    std::unique_ptr<engine::di::Container> project;
    std::unique_ptr<engine::di::Container> sceneContainer;
    engine::Scene* scene = nullptr;
    DragRaceManager* manager = nullptr;
    HUDView* hud = nullptr;
    GameOverView* gameOver = nullptr;
    engine::SceneObject* cameraTargetMain = nullptr;
    engine::SceneObject* cameraTargetOther = nullptr;
};

}  // namespace game::test
