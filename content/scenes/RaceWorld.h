#pragma once

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace game {
class AllCars;
class DragRaceManager;
}  // namespace game

namespace content {

class WorldModels;

// What a front end that draws gives the race scene, made once per run: the models, each read once,
// and the roster, whose car in front stands in the garage.
struct RaceLooks {
    WorldModels& models;
    const game::AllCars& cars;
};

// The race scene's presentation, from the asset "Race/RaceWorld": the strip and the scenery models
// (each merged into one mesh per material), the sky gradient, distance fog in the sky's horizon
// colour, the ambient light and the sun; the picked car on the garage stand with the garage camera
// looking at it; and the race camera, which rides behind the player's car below cameraTargetMain,
// inactive until the race starts. The cameras are placed by the asset's stations, each in the frame of
// what it films (the stand, the player's car): a position and a point to look at. The manager gets
// the two cameras to switch and the race camera as its main camera, which takes the finish picture.
// Headless runs never call it: the race does not depend on anything built here. Throws
// engine::AssetError naming the file and field.
void BuildRaceWorld(engine::Scene& scene, const RaceLooks& looks, game::DragRaceManager& manager,
                    engine::SceneObject& cameraTargetMain);

}  // namespace content
