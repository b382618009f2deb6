/*
 * Assembles a complete car in a scene for the presentation tests, from code alone. BuildTestCar
 * first lays out the model's nodes, then adds the engine, the view and the effects master to the
 * root, and last hangs the effects under their own node, filling in the fields that link them by
 * name to wheels and body. An awake batch spans all of this, so the order of the steps inside it
 * is free of early wake-ups. The returned TestCar holds plain pointers into the scene, which are
 * good only while the car's objects live.
 */
#include "tests/game/presentation/PresentationFixture.h"

#include "engine/anim/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Trail.h"
#include "engine/scene/Scene.h"
#include "game/presentation/CarDustEffect.h"
#include "game/presentation/CarEffectsMaster.h"
#include "game/presentation/CarNitroEffect.h"
#include "game/presentation/CarTireTracksEffect.h"
#include "game/presentation/CarView.h"
#include "game/presentation/CarWing.h"
#include "game/race/CarEngine.h"
#include "tests/game/race/EngineTestSettings.h"

namespace game::test {

// Dereferences the result of the lookup unchecked, so the name has to be one that BuildTestCar put
// under Wheels, such as "Wheel_FL".
engine::SceneObject& TestCar::Wheel(const std::string& name) const {
    return wheels->transform().Find(name)->gameObject();
}

// The trail settings are looked up once, here, and captured by value. The factory itself does not
// go back to the library when a mark is created.
std::shared_ptr<const engine::Template> TireTrackTemplate(engine::FxLibrary& effects) {
    auto settings = effects.Trail("Fx/TireTrack");
    return std::make_shared<const engine::Template>(engine::Template{
        "TireTrack", [settings](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
            engine::SceneObject& mark = scene.CreateObject("TireTrack", parent);
            mark.AddComponent<engine::Trail>().settings(settings);
            return mark;
        }});
}

TestCar BuildTestCar(engine::Scene& scene, engine::AnimationLibrary& animations, engine::FxLibrary& effects,
                     const TestCarOptions& options, engine::Transform* parent) {
    // Has to come before the first AddComponent and last until the return. Otherwise the dust, for
    // example, could wake before its wheel name is set.
    engine::Engine::AwakeBatch batch(scene.engine());
    TestCar car;
    car.root = &scene.CreateObject(options.rootName, parent);
    // Creates a child of `under`; `at` is relative to that parent, not to the world.
    const auto node = [&](const char* name, engine::SceneObject& under,
                          engine::Vector3 at) -> engine::SceneObject& {
        engine::SceneObject& object = scene.CreateObject(name, &under.transform());
        object.transform().localPosition(at);
        return object;
    };
    car.graphics = &node("Graphics", *car.root, {});
    car.body = &node("Body", *car.graphics, {0.0f, 0.0f, 0.0f});
    node("Bone_top", *car.body, {0.0f, 1.24f, -0.45f});
    // Both exhausts are kept because the nitro flames below are placed at their world positions.
    engine::SceneObject& exhaustL = node("Exhaust_L", *car.body, {0.42f, 0.3f, -2.13f});
    engine::SceneObject& exhaustR = node("Exhaust_R", *car.body, {-0.42f, 0.3f, -2.13f});
    car.wheels = &node("Wheels", *car.graphics, {});
    node("Wheel_FL", *car.wheels, {0.78f, 0.33f, 1.35f});
    node("Wheel_FR", *car.wheels, {-0.78f, 0.33f, 1.35f});
    node("Wheel_RL", *car.wheels, {0.78f, 0.33f, -1.3f});
    node("Wheel_RR", *car.wheels, {-0.78f, 0.33f, -1.3f});
    car.graphics->AddComponent<engine::Animator>().controller(animations.Controller("Anim/Car"));

    car.carEngine = &car.root->AddComponent<CarEngine>();
    car.carEngine->SetEngine(EngineData(SlowEngineSettings()));
    car.view = &car.root->AddComponent<CarView>();
    car.view->m_graphics = car.graphics->ref();
    car.master = &car.root->AddComponent<CarEffectsMaster>();

    car.effects = &node("Effects", *car.root, {});
    // Pairs each dust node with the wheel name it looks for. The name is passed on unchecked,
    // which lets a test ask for a wheel that does not exist.
    for (const auto& [name, wheel] :
         {std::pair{"DustL", options.dustWheelLeft}, {"DustR", options.dustWheelRight}}) {
        engine::SceneObject& dust = node(name, *car.effects, {});
        auto& system = dust.AddComponent<engine::ParticleSystem>();
        system.settings(effects.ParticleSystem("Fx/Dust"));
        auto& effect = dust.AddComponent<CarDustEffect>();
        effect.m_dustEffects.emplace_back(system);
        effect.m_targetWheelName = wheel;
        // With the car at the origin, Wheel_RL at (0.78, 0.33, -1.3) puts its dust at (0.78, 0.03,
        // -1.5).
        effect.m_targetOffset = {0.0f, -0.3f, -0.2f};
    }
    engine::SceneObject& nitro = node("Nitro", *car.effects, {});
    auto& flames = nitro.AddComponent<CarNitroEffect>();
    flames.m_targetBodyName = "Body";
    for (engine::SceneObject* exhaust : {&exhaustL, &exhaustR}) {
        engine::SceneObject& flame = node("Flame", nitro, {});
        // The flame is a child of Nitro, not of the exhaust, so the exhaust's place is copied as a
        // world position. The local zero given to node() is overwritten.
        flame.transform().position(exhaust->transform().position());
        flame.AddComponent<engine::ParticleSystem>().settings(effects.ParticleSystem("Fx/Nitro"));
    }
    engine::SceneObject& wing = node("Wing", *car.effects, {0.0f, 0.9f, -2.0f});
    auto& wingSystem = wing.AddComponent<engine::ParticleSystem>();
    wingSystem.settings(effects.ParticleSystem("Fx/Wing"));
    wing.AddComponent<CarWing>().m_wingEffect = wingSystem;
    engine::SceneObject& tracks = node("TireTracks", *car.effects, {});
    auto& tireTracks = tracks.AddComponent<CarTireTracksEffect>();
    tireTracks.m_wheelsObject = "Wheels";
    tireTracks.m_noDestroyOnUp = options.noDestroyOnUp;
    // Without the option m_trail stays unset, which is the case the missing-trail test needs.
    if (options.withTrail) {
        tireTracks.m_trail = TireTrackTemplate(effects);
    }
    return car;
}

}  // namespace game::test
