#pragma once

#include <memory>

#include "engine/di/Container.h"

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace game {
class AllCars;
class DragRaceInstaller;
class DragRaceManager;
class GameOverView;
class HUDView;
}  // namespace game

namespace content {

// The services of a whole run that races use: the player, the upgrade levels, the learned shift
// model, the AI settings, the roster and race set-up, and the remote config. Reads their assets;
// throws engine::AssetError naming the file and field.
class RaceServices {
public:
    RaceServices();
    ~RaceServices();
    RaceServices(const RaceServices&) = delete;
    RaceServices& operator=(const RaceServices&) = delete;

    // Installs every binding into the run's container (which this object must outlive).
    void Install(engine::di::Container& project);

private:
    std::shared_ptr<game::AllCars> allCars_;
    std::unique_ptr<game::DragRaceInstaller> dragRace_;
};

// One loaded race scene: the track, the cars container, the camera targets, the HUD (hidden until
// the race starts), the result screen (hidden until game over) and the race manager, injected
// from its own scene container.
struct RaceScene {
    engine::Scene* scene = nullptr;
    std::unique_ptr<engine::di::Container> container;
    game::DragRaceManager* manager = nullptr;
    game::HUDView* hud = nullptr;
    game::GameOverView* gameOver = nullptr;
};

// Builds the race scene from the assets "Race/RaceScene" and "Race/Track" in a container made
// under `project`.
RaceScene BuildRaceScene(engine::Engine& engine, engine::di::Container& project);

// The main menu's start button: shows the HUD and starts the race.
void PressStart(const RaceScene& race);

}  // namespace content
