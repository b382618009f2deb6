#pragma once

#include <memory>

#include "engine/di/Container.h"

namespace engine {
class Scene;
class SceneHandle;
}  // namespace engine

namespace game {
class AllCars;
class DragRaceInstaller;
class DragRaceManager;
class GameOverView;
class HUDView;
}  // namespace game

namespace content {

class CarPresentationKit;
struct RaceLooks;
class WorldModels;

// The services of a whole run that races use: the player, the upgrade levels, the learned shift
// model, the AI settings, the roster and race set-up, and the remote config. Reads their assets;
// throws engine::AssetError naming the file and field. With models (which must outlive it) the
// roster's cars are built with their looks, and with a presentation kit (the same) their presentation.
class RaceServices {
public:
    explicit RaceServices(WorldModels* models = nullptr, const CarPresentationKit* presentation = nullptr);
    ~RaceServices();
    RaceServices(const RaceServices&) = delete;
    RaceServices& operator=(const RaceServices&) = delete;

    // Installs every binding into the run's container (which this object must outlive).
    void Install(engine::di::Container& project);
    const game::AllCars& allCars() const { return *allCars_; }

private:
    std::shared_ptr<game::AllCars> allCars_;
    std::unique_ptr<game::DragRaceInstaller> dragRace_;
};

inline constexpr const char* kRaceScenePath = "Assets/RaceScene.orvane";

// Builds the race scene, registered with the scene manager under kRaceScenePath, from the assets
// "Race/RaceScene" and "Race/Track": the track, the cars container, the camera targets, the HUD
// (hidden until the race starts), the result screen (hidden until game over) and the race manager
// with its installer. With looks (a front end that draws) also its presentation: see BuildRaceWorld.
void BuildRaceScene(engine::Scene& scene, const RaceLooks* looks = nullptr);

// The parts of one loaded race scene that drivers of the game reach for; null members when the
// handle's scene is not loaded.
struct RaceScene {
    engine::Scene* scene = nullptr;
    game::DragRaceManager* manager = nullptr;
    game::HUDView* hud = nullptr;
    game::GameOverView* gameOver = nullptr;
};

RaceScene FindRaceScene(const engine::SceneHandle& handle);

// The main menu's start button: shows the HUD and starts the race.
void PressStart(const RaceScene& race);

}  // namespace content
