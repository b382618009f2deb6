// The shadow's flattened copy of the model, the body's sideways shake, and the finish burst.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/Engine.h"
#include "game/presentation/CarShadow.h"
#include "game/presentation/CarVibrationEffect.h"
#include "game/presentation/FinishEffect.h"
#include "game/race/CarEngine.h"
#include "game/race/DragRaceManager.h"
#include "game/race/RaceCarInfo.h"
#include "tests/game/presentation/PresentationFixture.h"
#include "tests/game/race/RaceFixture.h"

namespace game {
namespace {

using Rarity = TransmissionUpRarity;
// One simulated step, a sixtieth of a second, so Frames(30) is half a second. The shake test also
// uses it as a distance: at a speed of 1 the body may move at most this far in a step.
constexpr float kFrame = 1.0f / 60.0f;

class PresentationPartsTest : public ::testing::Test {
protected:
    // Reseeding before each test makes the random draws repeat, whichever tests ran earlier in the
    // process.
    void SetUp() override { engine::Random::Seed(9); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Step(kFrame);
        }
    }

    engine::CaptureLogSink log;
    engine::AnimationLibrary animations;
    engine::FxLibrary effects;
    engine::Engine world;
    // Initialised from world, so it has to stay declared after it.
    engine::Scene& scene = world.CreateScene("Race");
};

TEST_F(PresentationPartsTest, TheShadowIsAFlatCopyOfTheModelThatMovesWithIt) {
    test::TestCar car = test::BuildTestCar(scene, animations, effects);
    auto paint = std::make_shared<engine::Material>("Paint", engine::Color::red());
    auto mesh = engine::primitives::Box(engine::Vector3::one());
    // Two slots with the same paint, so the material check below covers a renderer's whole list
    // and not just its first entry.
    car.body->AddComponent<engine::MeshRenderer>(mesh, paint).materials({paint, paint});
    car.Wheel("Wheel_RL").AddComponent<engine::MeshRenderer>(mesh, paint);

    auto dark = std::make_shared<engine::Material>("Shadow", engine::Color(0, 0, 0, 0.5f));
    engine::SceneObject& holder = scene.CreateObject("Shadow", &car.root->transform());
    CarShadow* shadow = nullptr;
    {
        // The component reads its mesh and material when it wakes, so both are set while the batch
        // is open. The copy is looked up only after the scope has closed.
        engine::Engine::AwakeBatch batch(world);
        shadow = &holder.AddComponent<CarShadow>();
        shadow->m_carMesh = car.graphics->ref();
        shadow->m_shadowMaterial = dark;
    }
    engine::SceneObject* copy = shadow->m_shadow();
    ASSERT_NE(copy, nullptr);
    // The flattening sits on the holder alone. The copied nodes can therefore keep the same local
    // values as the model's, which is what the comparisons below rely on.
    EXPECT_EQ(holder.transform().localScale(), (engine::Vector3{1.0f, 0.05f, 1.0f}));
    EXPECT_EQ(copy->GetComponent<engine::Animator>(), nullptr) << "the copy is moved by the model alone";
    const auto renderers = copy->GetComponentsInChildren<engine::MeshRenderer>(true);
    // One renderer for the body and one for the wheel that was given a mesh above.
    ASSERT_EQ(renderers.size(), 2u);
    for (const engine::MeshRenderer* renderer : renderers) {
        for (const auto& material : renderer->materials()) {
            EXPECT_EQ(material, dark);
        }
    }
    // The four owners are the local variable, the body's two slots and the wheel's one. A copy
    // still holding the paint would raise the count, and a model switched to the shadow material
    // would lower it.
    EXPECT_EQ(paint.use_count(), 4) << "the model keeps its own materials";

    // The launch squats and nods the body; the copy follows node by node.
    car.carEngine->m_onTransmissionUp.Say(1, Rarity::Nice, 0.0f);
    Frames(10);
    const engine::Transform& body = car.body->transform();
    const engine::Transform* copiedBody = copy->transform().Find("Body");
    ASSERT_NE(copiedBody, nullptr);
    // Shows that the body really has turned. Without this, two nodes both at rest would pass the
    // next two checks.
    EXPECT_NE(body.localEulerAngles(), engine::Vector3::zero());
    EXPECT_LT(engine::Angle(copiedBody->localRotation(), body.localRotation()), 1e-3f);
    EXPECT_LT((copiedBody->localPosition() - body.localPosition()).magnitude(), 1e-5f);

    // A part added to the model later has no counterpart and stays unmirrored; the rest goes on.
    engine::SceneObject& added = scene.CreateObject("Spoiler", &car.body->transform());
    added.transform().localPosition({0.0f, 2.0f, 0.0f});
    // Moved in the same frame as the spoiler appears, so an update that gave up at the unmatched
    // node would leave this wheel behind.
    car.Wheel("Wheel_RL").transform().localPosition({1.0f, 0.4f, -1.3f});
    Frames(1);
    EXPECT_EQ(copiedBody->Find("Spoiler"), nullptr);
    EXPECT_EQ(copy->transform().Find("Wheels/Wheel_RL")->localPosition(),
              (engine::Vector3{1.0f, 0.4f, -1.3f}));
    // Only the scale, then only the rotation, of a still node changes: each is followed on its own.
    car.Wheel("Wheel_RL").transform().localScale({2.0f, 2.0f, 2.0f});
    Frames(1);
    EXPECT_EQ(copy->transform().Find("Wheels/Wheel_RL")->localScale(), (engine::Vector3{2.0f, 2.0f, 2.0f}));
    const engine::Quaternion turned = engine::Quaternion::Euler(30.0f, 0.0f, 0.0f);
    car.Wheel("Wheel_RL").transform().localRotation(turned);
    Frames(1);
    EXPECT_LT(engine::Angle(copy->transform().Find("Wheels/Wheel_RL")->localRotation(), turned), 1e-3f);
    // The position set two frames earlier still holds, so following the rotation has not reset it.
    EXPECT_EQ(copy->transform().Find("Wheels/Wheel_RL")->localPosition(),
              (engine::Vector3{1.0f, 0.4f, -1.3f}));

    // The removal is checked after a frame, whereas the copy must be back as soon as the second
    // call returns. The pointers into the first copy are not used past this point.
    shadow->SetEnabledShadow(false);
    Frames(1);
    EXPECT_EQ(holder.transform().childCount(), 0);
    shadow->SetEnabledShadow(true);
    EXPECT_EQ(holder.transform().childCount(), 1);
}

TEST_F(PresentationPartsTest, TheBodyShakesFromTheLaunchWithinItsRangeAtItsSpeed) {
    test::TestCar car = test::BuildTestCar(scene, animations, effects);
    CarVibrationEffect* shake = nullptr;
    {
        engine::Engine::AwakeBatch batch(world);
        shake = &car.body->AddComponent<CarVibrationEffect>();
        shake->m_width = 0.2f;
        shake->m_speed = 1.0f;
    }
    const float x0 = car.body->transform().localPosition().x;
    // The range is centred on the resting place and m_width is its full extent: 0.2 gives 0.1 to
    // each side.
    EXPECT_FLOAT_EQ(shake->m_minX(), x0 - 0.1f);
    EXPECT_FLOAT_EQ(shake->m_maxX(), x0 + 0.1f);
    // A change into gear 0 is not the launch, so half a second later the body must still be
    // exactly at x0.
    car.carEngine->m_onTransmissionUp.Say(0, Rarity::Normal, 0.0f);
    Frames(30);
    EXPECT_FALSE(shake->m_isStarted());
    EXPECT_FLOAT_EQ(car.body->transform().localPosition().x, x0);

    car.carEngine->m_onTransmissionUp.Say(1, Rarity::Normal, 0.0f);
    // Checked without a step in between: the shake starts inside the notification itself.
    EXPECT_TRUE(shake->m_isStarted());
    float previous = car.body->transform().localPosition().x;
    float lastStep = 0.0f;
    int reversals = 0;
    int fullSteps = 0;
    constexpr int kFrames = 600;
    for (int i = 0; i < kFrames; ++i) {
        Frames(1);
        const float x = car.body->transform().localPosition().x;
        EXPECT_GE(x, shake->m_minX() - 1e-6f);
        EXPECT_LE(x, shake->m_maxX() + 1e-6f);
        const float step = x - previous;
        EXPECT_LE(std::fabs(step), kFrame * 1.0f + 1e-6f) << "never faster than m_speed";
        // The comparison adds 1 for a step of full length and 0 for a shorter one, such as the
        // last step onto a target.
        fullSteps += std::fabs(std::fabs(step) - kFrame) < 1e-5f;
        // Two steps in opposite directions have a negative product. The first step cannot count,
        // because lastStep is still zero.
        reversals += step * lastStep < 0.0f;
        // Keeps the last step that moved, so a frame at rest between two directions does not hide
        // the reversal.
        lastStep = step != 0.0f ? step : lastStep;
        previous = x;
    }
    EXPECT_GT(fullSteps, kFrames * 3 / 4) << "it moves at full speed between targets";
    EXPECT_GT(reversals, 10);
    // The animation's own motions (pitch, height) are left to the animator.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(PresentationPartsTest, ARangeTooNarrowForATargetIsReportedAndDoesNotShake) {
    test::TestCar car = test::BuildTestCar(scene, animations, effects);
    CarVibrationEffect* shake = nullptr;
    {
        engine::Engine::AwakeBatch batch(world);
        shake = &car.body->AddComponent<CarVibrationEffect>();
        // Exactly the limit named in the message, which asks for more than 0.02, so this tests the
        // boundary itself.
        shake->m_width = 0.02f;
    }
    car.carEngine->m_onTransmissionUp.Say(1, Rarity::Normal, 0.0f);
    Frames(10);
    EXPECT_FALSE(shake->m_isStarted());
    // A count of one after ten frames shows the error is not repeated every frame.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "m_width must be greater than 0.02"), 1);
}

TEST(FinishEffectTest, TheLineBurstsWhenTheWinnerCrossesIt) {
    test::RaceFixtureOptions options;
    test::RaceFixture race(options);
    engine::FxLibrary effects;
    engine::SceneObject& line = race.scene->CreateObject("FinishEffect");
    engine::ParticleSystem* burst = nullptr;
    {
        engine::Engine::AwakeBatch batch(race.engine);
        burst = &line.AddComponent<engine::ParticleSystem>();
        burst->settings(effects.ParticleSystem("Fx/Finish"));
        // The effect gets its particle system before the batch closes, like the components in the
        // tests above.
        race.sceneContainer->AddComponent<FinishEffect>(line).m_particleSystem = *burst;
    }
    race.StartRace();
    race.RevUntilCountdown();
    ASSERT_TRUE(race.StepUntil([&] { return !race.manager->m_finishedCars().empty(); }));
    // No step is taken after the first finisher is recorded, so the burst must begin within that
    // same step. The ten frames that follow give it time to emit.
    EXPECT_TRUE(burst->isPlaying());
    race.Frames(10);
    EXPECT_GT(burst->particleCount(), 50);
}

}  // namespace
}  // namespace game
