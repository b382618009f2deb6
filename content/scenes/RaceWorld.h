#pragma once

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace game {
class DragRaceManager;
}  // namespace game

namespace content {

class WorldModels;

// What a front end that draws gives the race scene, made once per run: the models, each read once.
struct RaceLooks {
    WorldModels& models;
};

// The race scene's presentation, from the asset "Race/RaceWorld": the strip and the scenery models
// (each merged into one mesh per material), the sky gradient, distance fog in the sky's horizon
// colour, the ambient light and the sun; and the race camera, which rides behind the player's car
// below cameraTargetMain, inactive until the race starts, placed by the asset's station in the car's
// frame: a position and a point to look at. The manager gets it as the race camera to switch on and
// as its main camera, which takes the finish picture. (The garage and its camera are the screens'.)
// Headless runs never call it: the race does not depend on anything built here. Throws
// engine::AssetError naming the file and field.
void BuildRaceWorld(engine::Scene& scene, const RaceLooks& looks, game::DragRaceManager& manager,
                    engine::SceneObject& cameraTargetMain);

}  // namespace content
