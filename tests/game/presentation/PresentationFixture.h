#pragma once

#include <memory>
#include <string>

#include "engine/anim/AnimationLibrary.h"
#include "engine/fx/FxLibrary.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Template.h"

namespace game {
class CarEngine;
class CarEffectsMaster;
class CarView;
}  // namespace game

namespace game::test {

// The parts of a stand-in car: the generated models' node names (Graphics > Body > Bone_top,
// Exhaust_L, Exhaust_R; Wheels > Wheel_FL, FR, RL, RR) with an engine, the car view on the shipped
// controller and every effect on the shipped settings, as the car templates carry them.
struct TestCar {
    engine::SceneObject* root = nullptr;
    engine::SceneObject* graphics = nullptr;
    engine::SceneObject* body = nullptr;
    engine::SceneObject* wheels = nullptr;
    engine::SceneObject* effects = nullptr;
    CarEngine* carEngine = nullptr;
    CarView* view = nullptr;
    CarEffectsMaster* master = nullptr;

    engine::SceneObject& Wheel(const std::string& name) const;
};

struct TestCarOptions {
    std::string rootName = "Car";
    // A wheel name the dust looks for (the rear wheels by default).
    std::string dustWheelLeft = "Wheel_RL";
    std::string dustWheelRight = "Wheel_RR";
    bool noDestroyOnUp = false;
    bool withTrail = true;
};

// Builds the car under parent (the scene's root by default) inside an awake batch, so every field is
// set before the components wake. The libraries must outlive the car.
TestCar BuildTestCar(engine::Scene& scene, engine::AnimationLibrary& animations, engine::FxLibrary& effects,
                     const TestCarOptions& options = {}, engine::Transform* parent = nullptr);

// The tire-mark template the test cars use.
std::shared_ptr<const engine::Template> TireTrackTemplate(engine::FxLibrary& effects);

}  // namespace game::test
