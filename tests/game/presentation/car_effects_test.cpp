// The car effects as the engine drives them: dust per gear, the launch's tire tracks, nitro flames
// with the engine's nitro, the wing from the third gear, and what the garage takes away.
#include <gtest/gtest.h>

#include <string>

#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Trail.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/scene/Engine.h"
#include "game/presentation/CarDustEffect.h"
#include "game/presentation/CarEffectsMaster.h"
#include "game/presentation/CarNitroEffect.h"
#include "game/presentation/CarTireTracks.h"
#include "game/presentation/CarTireTracksEffect.h"
#include "game/presentation/CarWing.h"
#include "game/race/CarEngine.h"
#include "tests/game/presentation/PresentationFixture.h"

namespace game {
namespace {

using Rarity = TransmissionUpRarity;
// Frame counts below are times at this step: 60 frames make one second.
constexpr float kFrame = 1.0f / 60.0f;

// Builds a car in a fresh engine and then plays the part of the race: tests announce gears through
// the car engine's events, step frames and look at what the effects did.
class CarEffectsTest : public ::testing::Test {
protected:
    // The effects draw random numbers from a global generator, so a fixed seed makes each test
    // repeatable.
    void SetUp() override { engine::Random::Seed(11); }
    // Replaces the pointers in `car` without destroying an earlier car, so a test that builds
    // twice has to destroy the first one itself. The one frame lets the new components run before
    // the test looks at them.
    test::TestCar& Build(const test::TestCarOptions& options = {}) {
        car = test::BuildTestCar(scene, animations, effects, options);
        Frames(1);
        return car;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine_.Step(kFrame);
        }
    }
    // Raises the event directly instead of calling TransmissionUp, so a test can announce any gear
    // without driving the engine there. Listeners react before this returns, with no frame needed.
    void Shift(int gear, Rarity grade = Rarity::Normal) {
        car.carEngine->m_onTransmissionUp.Say(gear, grade, 0.0f);
    }
    // The pointers are plain and must not be used after the car or a dust effect is destroyed.
    std::vector<engine::ParticleSystem*> Dust() const {
        std::vector<engine::ParticleSystem*> systems;
        for (CarDustEffect* dust : car.root->GetComponentsInChildren<CarDustEffect>()) {
            for (const auto& system : dust->m_dustEffects) {
                systems.push_back(system.get());
            }
        }
        return systems;
    }
    CarTireTracksEffect& Tracks() const { return *car.root->GetComponentInChildren<CarTireTracksEffect>(); }
    CarNitroEffect& Nitro() const { return *car.root->GetComponentInChildren<CarNitroEffect>(true); }
    engine::ParticleSystem& Wing() const {
        return *car.root->GetComponentInChildren<CarWing>()->m_wingEffect;
    }

    engine::CaptureLogSink log;
    // The libraries are declared before the engine, so they are destroyed after it and outlive the
    // car, as BuildTestCar requires.
    engine::AnimationLibrary animations;
    engine::FxLibrary effects;
    engine::Engine engine_;
    engine::Scene& scene = engine_.CreateScene("Race");
    test::TestCar car;
};

TEST_F(CarEffectsTest, DustIsSilentUntilTheLaunchThenGrowsWithEachGear) {
    Build();
    const std::vector<engine::ParticleSystem*> dust = Dust();
    ASSERT_EQ(dust.size(), 2u);
    Frames(30);
    for (engine::ParticleSystem* system : dust) {
        EXPECT_EQ(system->emissionRate(), 0.0f);
        EXPECT_EQ(system->particleCount(), 0);
    }
    Shift(0);
    EXPECT_EQ(dust[0]->emissionRate(), 0.0f) << "gear 0 changes nothing";

    // The power is (gear + 1) / 6: gear 1 gives 2/6, gear 5 gives 1. Gear 7 gives 8/6, which shows
    // that it is not capped at 1.
    const struct {
        int gear;
        float power;
    } gears[] = {{1, 1.0f / 3.0f}, {2, 0.5f}, {3, 2.0f / 3.0f},
                 {4, 5.0f / 6.0f}, {5, 1.0f}, {7, 4.0f / 3.0f}};
    for (const auto& step : gears) {
        Shift(step.gear);
        for (engine::ParticleSystem* system : dust) {
            // At full power the emission rate is a quarter of the particle limit: a system limited
            // to 100 would emit 25.
            EXPECT_NEAR(system->emissionRate(),
                        static_cast<float>(system->maxParticles()) * step.power * 0.25f, 1e-3f)
                << "gear " << step.gear;
            EXPECT_NEAR(system->startSizeMultiplier(), step.power, 1e-6f) << "gear " << step.gear;
            EXPECT_NEAR(system->speedModifierMultiplier(), step.power * 1.5f, 1e-6f) << "gear " << step.gear;
        }
    }
    Frames(30);
    EXPECT_GT(dust[0]->particleCount(), 0);
}

TEST_F(CarEffectsTest, TheLaunchMakesOneTrackerPerWheelAndTheMarksStartWithinTwoSeconds) {
    Build();
    EXPECT_EQ(Tracks().m_trackerCount(), 0);
    Shift(1);
    ASSERT_EQ(Tracks().m_trackerCount(), 4);
    Shift(2);
    EXPECT_EQ(Tracks().m_trackerCount(), 4) << "only the launch makes trackers";

    // One frame puts each tracker on its wheel. Only x may differ, by up to the jitter, so y and z
    // are compared exactly.
    Frames(1);
    for (int i = 0; i < 4; ++i) {
        const engine::Vector3 wheel = Tracks().m_trackedWheel(i)->transform().position();
        const engine::Vector3 tracker = Tracks().m_tracker(i)->transform().position();
        EXPECT_NEAR(tracker.y, wheel.y, 1e-5f);
        EXPECT_NEAR(tracker.z, wheel.z, 1e-5f);
        EXPECT_LE(std::fabs(tracker.x - wheel.x), CarTireTracksEffect::kJitter + 1e-5f);
        EXPECT_EQ(Tracks().m_tracker(i)->GetComponent<CarTireTracks>()->m_currentTrail(), nullptr);
    }
    // Together with the frame above this makes 60, one second after the launch, when no wheel may
    // draw yet.
    Frames(59);
    int drawing = 0;
    for (int i = 0; i < 4; ++i) {
        drawing += Tracks().m_tracker(i)->GetComponent<CarTireTracks>()->m_currentTrail() != nullptr;
    }
    EXPECT_EQ(drawing, 0) << "no mark before one second";
    // Brings the total to 122 frames, two more than two seconds, so even the latest start has
    // passed.
    Frames(62);
    for (int i = 0; i < 4; ++i) {
        const engine::SceneObject* mark =
            Tracks().m_tracker(i)->GetComponent<CarTireTracks>()->m_currentTrail();
        ASSERT_NE(mark, nullptr) << "every wheel draws after two seconds";
        // The mark lies at a fixed height of its own, not at the height of the wheel or tracker.
        EXPECT_NEAR(mark->transform().position().y, CarTireTracks::kMarkHeight, 1e-5f);
        EXPECT_NE(mark->GetComponent<engine::Trail>(), nullptr);
    }
}

TEST_F(CarEffectsTest, ALiftedWheelEndsItsMarkUnlessTheTracksStayOnUp) {
    for (const bool noDestroyOnUp : {false, true}) {
        SCOPED_TRACE(noDestroyOnUp);
        Build({.noDestroyOnUp = noDestroyOnUp});
        Shift(1);
        // Just over two seconds, so each wheel is certain to have a mark before one is lifted.
        Frames(125);
        engine::SceneObject& wheel = car.Wheel("Wheel_FL");
        int index = 0;
        // Finds the tracker by its wheel instead of assuming an order. The loop has no bound and
        // relies on Wheel_FL being tracked.
        while (Tracks().m_trackedWheel(index) != &wheel) {
            ++index;
        }
        const CarTireTracks& tracks = *Tracks().m_tracker(index)->GetComponent<CarTireTracks>();
        // Held as a Ref because it tests false once the object is destroyed, which the check a
        // second later relies on. A plain pointer would dangle there.
        engine::Ref<engine::SceneObject> mark = tracks.m_currentTrail();
        ASSERT_TRUE(mark);
        wheel.transform().localPosition(wheel.transform().localPosition() +
                                        engine::Vector3{0.0f, 0.6f, 0.0f});
        Frames(2);
        if (noDestroyOnUp) {
            EXPECT_EQ(tracks.m_currentTrail(), mark.get());
            EXPECT_NEAR(mark->transform().position().y, CarTireTracks::kMarkHeight, 1e-5f) << "pinned";
        } else {
            EXPECT_EQ(tracks.m_currentTrail(), nullptr);
            ASSERT_TRUE(mark) << "left where it lies for a second";
            // The mark must have left its tracker, or it would go on moving with the lifted wheel
            // instead of staying on the road.
            EXPECT_NE(mark->transform().parent(), &Tracks().m_tracker(index)->transform());
            Frames(61);
            EXPECT_FALSE(mark) << "gone a second later";
            wheel.transform().localPosition(wheel.transform().localPosition() -
                                            engine::Vector3{0.0f, 0.6f, 0.0f});
            Frames(2);
            EXPECT_NE(tracks.m_currentTrail(), nullptr) << "a new mark once the wheel is down";
        }
        // The next pass builds a new car into the same member and scene, so this one has to be
        // gone first.
        engine::Destroy(*car.root);
        Frames(1);
    }
}

TEST_F(CarEffectsTest, NitroFlamesBurnFromTheEnginesNitroStartToItsEnd) {
    Build();
    CarNitroEffect& nitro = Nitro();
    ASSERT_EQ(nitro.m_flameCount(), 2);
    // Added after the nitro effect has run its first frame and collected two flames. It is the
    // third child, so flamesActive, which reads children 0 and 1, does not count it.
    engine::SceneObject& lateFlame = scene.CreateObject("LateFlame", &nitro.transform());
    const auto flamesActive = [&] {
        int active = 0;
        for (int i = 0; i < 2; ++i) {
            active += nitro.transform().GetChild(i).gameObject().activeSelf();
        }
        return active;
    };
    EXPECT_FALSE(nitro.m_enabled());
    EXPECT_EQ(flamesActive(), 0);
    engine::Vector3 onBody[2];
    for (int i = 0; i < 2; ++i) {
        // Records each flame's place in body space while the nitro is off, to compare with once
        // the body moves.
        onBody[i] = car.body->transform().InverseTransformPoint(nitro.transform().GetChild(i).position());
    }

    CarEngine& engine = *car.carEngine;
    engine.SetEnabled(true);
    // Waits for the moment when a shift would be graded Cool. The cap of 600 frames, ten seconds,
    // turns a moment that never comes into a failed assertion instead of an endless loop.
    for (int i = 0; i < 600 && engine.GetTransmissionUpRarity() != Rarity::Cool; ++i) {
        Frames(1);
    }
    ASSERT_EQ(engine.GetTransmissionUpRarity(), Rarity::Cool);
    // A real shift rather than the Shift helper, because the nitro here has to be started, timed
    // and ended by the engine itself.
    engine.TransmissionUp();
    ASSERT_TRUE(engine.m_isUsingNitro());
    EXPECT_TRUE(nitro.m_enabled());
    EXPECT_EQ(flamesActive(), 2);
    EXPECT_TRUE(lateFlame.activeSelf()) << "a flame added later is not switched";

    // The flames ride on the body, which the nitro motion moves.
    const engine::Transform& body = car.body->transform();
    Frames(20);
    // Adds distance and angle so that either kind of motion counts. Without it the next check
    // would pass trivially on a body that stood still.
    EXPECT_GT(body.localPosition().magnitude() +
                  engine::Angle(body.localRotation(), engine::Quaternion::identity()),
              0.01f);
    for (int i = 0; i < 2; ++i) {
        EXPECT_LT((nitro.transform().GetChild(i).position() - body.TransformPoint(onBody[i])).magnitude(),
                  1e-4f);
    }

    // Lets the nitro run out on its own, again with a cap so that the loop ends.
    for (int i = 0; i < 200 && engine.m_isUsingNitro(); ++i) {
        Frames(1);
    }
    ASSERT_FALSE(engine.m_isUsingNitro());
    EXPECT_FALSE(nitro.m_enabled());
    EXPECT_EQ(flamesActive(), 0);
    EXPECT_TRUE(lateFlame.activeSelf());
}

TEST_F(CarEffectsTest, TheWingRunsAtItsRateFromTheThirdGear) {
    Build();
    // The rate is already set before the wing plays; the third gear only starts it.
    EXPECT_NEAR(Wing().emissionRate(), CarEffectsMaster::kWingPower, 1e-6f);
    Shift(1);
    Shift(2);
    EXPECT_FALSE(Wing().isPlaying());
    Shift(3);
    EXPECT_TRUE(Wing().isPlaying());
}

TEST_F(CarEffectsTest, DustStopsWhileItsWheelIsInTheAirAndFollowsItOnTheGround) {
    Build();
    Shift(1);
    Frames(1);
    CarDustEffect& dust = *car.root->GetComponentsInChildren<CarDustEffect>()[0];
    engine::SceneObject& wheel = car.Wheel("Wheel_RL");
    EXPECT_TRUE(dust.m_enabled());
    // The offset is added in world space to the wheel's position.
    const engine::Vector3 expected = wheel.transform().position() + dust.m_targetOffset;
    EXPECT_NEAR((dust.transform().position() - expected).magnitude(), 0.0f, 1e-5f);
    // A lift of 0.2, from 0.33 to 0.53, is already enough to count as in the air.
    wheel.transform().localPosition(wheel.transform().localPosition() + engine::Vector3{0.0f, 0.2f, 0.0f});
    Frames(1);
    EXPECT_FALSE(dust.m_enabled());
    EXPECT_FALSE(dust.m_dustEffects[0]->isPlaying());
    wheel.transform().localPosition(wheel.transform().localPosition() - engine::Vector3{0.0f, 0.2f, 0.0f});
    Frames(1);
    EXPECT_TRUE(dust.m_enabled());
    EXPECT_TRUE(dust.m_dustEffects[0]->isPlaying());
}

TEST_F(CarEffectsTest, MissingNodesNameTheCarAndRemoveTheEffectExceptOnTheTemplateBase) {
    Build({.dustWheelLeft = "Wheel_XX"});
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Cant find object with name Wheel_XX in car 'Car'"), 1);
    // Only the dust with the wrong wheel name goes; its partner on the right wheel stays.
    EXPECT_EQ(car.root->GetComponentsInChildren<CarDustEffect>().size(), 1u);
    Shift(1);  // the master forgets the removed one
    Frames(1);

    log.Clear();
    // The same wrong name under the root name "CarBase" must log nothing and keep both effects.
    // The log was cleared because the first car is still in the scene and had logged its error.
    test::TestCar base =
        test::BuildTestCar(scene, animations, effects, {.rootName = "CarBase", .dustWheelLeft = "Wheel_XX"});
    Frames(1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Cant find object"), 0);
    EXPECT_EQ(base.root->GetComponentsInChildren<CarDustEffect>().size(), 2u);
}

TEST_F(CarEffectsTest, ATrackerWithoutATrailSaysSoAndDrawsNothing) {
    Build({.withTrail = false});
    Shift(1);
    Frames(150);
    // One message per tracker, four in all, although 150 frames pass: it must not repeat each
    // frame.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Set m_trail value"), 4);
    EXPECT_EQ(car.root->GetComponentsInChildren<engine::Trail>().size(), 0u);
}

TEST_F(CarEffectsTest, DestroyingTheEffectsRemovesDustAndFlamesAndLaterGearsLeaveThemAlone) {
    Build();
    car.master->DestroyAllEffects();
    Frames(1);
    EXPECT_EQ(car.root->GetComponentsInChildren<CarDustEffect>(true).size(), 0u);
    EXPECT_EQ(car.root->GetComponentInChildren<CarNitroEffect>(true), nullptr);
    // Both events are raised after the removal, so a handler still reaching for a removed effect
    // would show up here.
    Shift(1);
    car.carEngine->m_onStartNitro.Say();
    EXPECT_EQ(Tracks().m_trackerCount(), 4) << "the tire tracks are not part of it";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(CarEffectsTest, TheSameSeedGivesTheSameDustAndMarks) {
    const auto run = [this] {
        // Seeds again inside the run, so both runs draw the same numbers however many were used
        // before.
        engine::Random::Seed(5);
        test::TestCar one = test::BuildTestCar(scene, animations, effects);
        Frames(1);
        one.carEngine->m_onTransmissionUp.Say(1, Rarity::Normal, 0.0f);
        for (int i = 0; i < 150; ++i) {
            // Moves the car 0.3 a frame, 45 units in all, so that the tire marks have a path to
            // trace.
            one.root->transform().Translate({0.0f, 0.0f, -0.3f}, engine::Space::World);
            Frames(1);
        }
        std::vector<float> values;
        for (auto* dust : one.root->GetComponentsInChildren<engine::ParticleSystem>()) {
            for (const auto& p : dust->particles()) {
                values.insert(values.end(), {p.position.x, p.position.y, p.position.z, p.size});
            }
        }
        for (auto* trail : one.root->GetComponentsInChildren<engine::Trail>()) {
            for (int i = 0; i < trail->pointCount(); ++i) {
                // The sideways x is where the trackers' random jitter shows.
                values.push_back(trail->point(i).position.x);
            }
        }
        // Clears the car away so that the second run starts without the first one's objects.
        engine::Destroy(*one.root);
        Frames(1);
        return values;
    };
    const std::vector<float> first = run();
    // Guards against two empty runs counting as equal. The comparison below is exact, with no
    // tolerance, because equal seeds must give equal bits of motion.
    ASSERT_GT(first.size(), 100u);
    EXPECT_EQ(run(), first);
}

}  // namespace
}  // namespace game
