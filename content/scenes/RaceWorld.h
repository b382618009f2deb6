#pragma once

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace game {
class DragRaceManager;
}  // namespace game

namespace content {

class CarPresentationKit;
class WorldModels;

// What a front end that draws gives the race scene, made once per run: the models, each read once,
// and what the cars' and the finish line's presentation is made from (none: bare cars, no burst).
struct RaceLooks {
    WorldModels& models;
    const CarPresentationKit* presentation = nullptr;
};

// The race scene's presentation, from the asset "Race/RaceWorld": the strip and the scenery models
// (each merged into one mesh per material), the sky gradient, distance fog in the sky's horizon
// colour, the ambient light and the sun; then the cameras and the finish burst (BuildRacePresentation):
// the main camera, which draws and takes the finish picture, follows the race camera that swings
// between its stations around the player's car (cameraTargetMain), switched on at the race start.
// (The garage and its camera rig are the screens'.)
// Headless runs never call it: the race does not depend on anything built here. Throws
// engine::AssetError naming the file and field.
void BuildRaceWorld(engine::Scene& scene, const RaceLooks& looks, game::DragRaceManager& manager,
                    engine::SceneObject& cameraTargetMain);

}  // namespace content
