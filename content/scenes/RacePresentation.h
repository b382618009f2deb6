#pragma once

namespace engine {
class Camera;
class Scene;
class SceneObject;
}  // namespace engine

namespace game {
class DragRaceManager;
class Track;
}  // namespace game

namespace content {

class CarPresentationKit;

// What the race scene's presentation hangs on.
struct RacePresentationParts {
    game::DragRaceManager& manager;
    game::Track& track;
    // Attached to the player's car by the manager; the race camera's stations ride on it.
    engine::SceneObject& cameraTargetMain;
    // What the finish burst is made from; none: no burst.
    const CarPresentationKit* kit = nullptr;
};

// The race scene's cameras and finish burst, from the asset "Race/RacePresentation":
//   - the main camera, the one that draws and takes the finish picture, moved by a camera brain to the
//     live virtual camera (blending between them) with a culling view widened to 180 degrees;
//   - the race camera: a virtual camera whose RaceCameraController stands at one of three stations
//     placed in the player's car's frame (behind, beside, ahead), looking at the car's "Bone_top";
//     switched on by the manager at the race start;
//   - the finish line's burst over the track's finish point.
// The manager gets the race camera to switch on and the main camera; the garage's virtual camera is the
// screens' rig (RaceScreens), which the brain follows until the race starts. Headless runs never call
// it. Throws engine::AssetError naming the file and the field.
engine::Camera& BuildRacePresentation(engine::Scene& scene, const RacePresentationParts& parts);

}  // namespace content
