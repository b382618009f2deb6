// The presentation kit on the generated car models: every car finds the nodes its effects need, and
// its parts come alive at the launch.
#include "content/cars/CarPresentation.h"

#include "content/cars/CarRoster.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/fx/FxLibrary.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/log/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Engine.h"
#include "game/presentation/CarDustEffect.h"
#include "game/presentation/CarEffectsMaster.h"
#include "game/presentation/CarNitroEffect.h"
#include "game/presentation/CarShadow.h"
#include "game/presentation/CarTireTracksEffect.h"
#include "game/presentation/CarVibrationEffect.h"
#include "game/presentation/CarView.h"
#include "game/race/CarEngine.h"

namespace content {
namespace {

// One sink, one kit and one scene serve all twelve cars, so an error logged for any of them fails
// the count at the end. The cars stay in the scene together, which is why each lookup starts from
// the car's own root.
TEST(CarPresentationKit, EveryGeneratedCarGetsItsWholePresentation) {
    engine::CaptureLogSink log;
    engine::AnimationLibrary animations;
    engine::FxLibrary effects;
    CarPresentationKit kit(animations, effects);
    engine::Engine world;
    engine::Scene& scene = world.CreateScene("Race");
    for (int id = 1; id <= 12; ++id) {
        // Ids below ten get a leading zero: 9 gives Car09, 10 gives Car10. The same name finds
        // both the model and the settings.
        const std::string asset = (id < 10 ? "Car0" : "Car") + std::to_string(id);
        SCOPED_TRACE(asset);
        const engine::Model model =
            engine::LoadModel(engine::Resources::DataFolder() / ("Models/" + asset + ".glb"));
        // Declared outside the batch so that the checks can use the car after the batch has
        // closed.
        engine::SceneObject* root = nullptr;
        {
            engine::Engine::AwakeBatch batch(world);
            root = &scene.CreateObject(asset);
            root->AddComponent<game::CarEngine>();
            engine::InstantiateModel(model, scene, &root->transform(), "CarBase");
            // The kit comes last because its effects bind to nodes of the model, which must
            // already hang under the root.
            kit.AddTo(scene, *root, ReadCarSettings(engine::SettingsAsset::Load("Cars/" + asset)));
        }
        const game::CarView* view = root->GetComponent<game::CarView>();
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->m_animators().size(), 1u);
        EXPECT_NE(view->m_animators()[0]->controller(), nullptr);
        // The list holds the addresses of the view's source handles, so each handle is checked to
        // be set before its clip is looked at. The failure text names the object that carries the
        // source.
        for (const auto* source :
             {&view->m_audioSource, &view->m_audioSourceRaceStart, &view->m_audioSourceSwitchGear,
              &view->m_audioSourceSwitchGearBad, &view->m_audioSourceNitroStart,
              &view->m_audioSourceNitroLoop, &view->m_audioSourceEngineLoopRedZone}) {
            ASSERT_TRUE(*source);
            EXPECT_NE((*source)->clip(), nullptr) << (*source)->gameObject().name();
        }
        // Counts are checked per car, so a model that lacks one of the paired nodes fails here
        // under its own trace name.
        EXPECT_EQ(root->GetComponentsInChildren<game::CarDustEffect>().size(), 2u);
        const auto* nitro = root->GetComponentInChildren<game::CarNitroEffect>(true);
        ASSERT_NE(nitro, nullptr);
        EXPECT_EQ(nitro->m_flameCount(), 2);
        EXPECT_NE(root->transform()
                      .Find("CarBase/Graphics/Body")
                      ->gameObject()
                      .GetComponent<game::CarVibrationEffect>(),
                  nullptr);
        const auto* shadow = root->GetComponentInChildren<game::CarShadow>();
        ASSERT_NE(shadow, nullptr);
        ASSERT_NE(shadow->m_shadow(), nullptr);
        for (const auto* renderer : shadow->m_shadow()->GetComponentsInChildren<engine::MeshRenderer>()) {
            // Compared by pointer: the shadow has to use the kit's own material, not a copy with
            // equal values.
            EXPECT_EQ(renderer->material(), kit.shadowMaterial());
        }

        // No race runs here, so the launch is raised by hand on the car's engine. The track and
        // dust checks below depend on this call, since they look at what the effects did in answer
        // to it.
        root->GetComponent<game::CarEngine>()->m_onTransmissionUp.Say(1, game::TransmissionUpRarity::Nice,
                                                                      0.0f);
        EXPECT_EQ(root->GetComponentInChildren<game::CarTireTracksEffect>()->m_trackerCount(), 2)
            << "the driven wheels leave marks";
        for (const auto* dust : root->GetComponentsInChildren<game::CarDustEffect>()) {
            EXPECT_TRUE(dust->m_dustEffects[0]->isPlaying());
        }
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    // Prints the text of each captured error, since the count alone would not tell which car or
    // asset was at fault; with no errors the loop does nothing.
    for (const std::string& text : log.Texts(engine::LogLevel::Error)) {
        ADD_FAILURE() << text;
    }
}

}  // namespace
}  // namespace content
