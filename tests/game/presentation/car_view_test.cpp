// The car view: animation parameters per shift and grade, nitro, overtakes between neighbours, the
// engine loop's pitch per gear, the garage's idle animations and locked look, and broken animation
// files.
#include "game/presentation/CarView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/Engine.h"
#include "game/presentation/CarDustEffect.h"
#include "game/presentation/CarEffectsMaster.h"
#include "game/presentation/CarNitroEffect.h"
#include "game/presentation/CarTireTracksEffect.h"
#include "game/race/CarAI.h"
#include "game/race/CarEngine.h"
#include "game/race/DragRaceManager.h"
#include "game/race/RaceCarInfo.h"
#include "tests/game/presentation/PresentationFixture.h"
#include "tests/game/race/RaceFixture.h"

namespace game {
namespace {

using Rarity = TransmissionUpRarity;
using RaceState = DragRaceManager::RaceState;
constexpr float kFrame = 1.0f / 60.0f;

// Builds one car in a scene of its own. The order of the members matters: the log sink comes
// first, so that it hears the others being built, the scene is made from the engine declared just
// above it, and on destruction the car and the engine go before the two libraries the car was
// built from.
class CarViewTest : public ::testing::Test {
protected:
    // The seed is set before the car is built, so that random draws repeat from run to run. The
    // single frame runs the new car once before a test looks at it.
    void SetUp() override {
        engine::Random::Seed(3);
        car = test::BuildTestCar(scene, animations, effects);
        Frames(1);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine_.Step(kFrame);
        }
    }
    engine::Animator& Animator() const { return *car.graphics->GetComponent<engine::Animator>(); }
    std::string State() const { return std::string(Animator().currentStateName()); }

    engine::CaptureLogSink log;
    engine::AnimationLibrary animations;
    engine::FxLibrary effects;
    engine::Engine engine_;
    engine::Scene& scene = engine_.CreateScene("Race");
    test::TestCar car;
};

// The grades are announced on the engine's event by hand, so the table can jump between gears that
// a real run would take in order. Gear 1 gives the launch with either grade tried; in the later
// gears Bad gives its own motion and the other grades share ShiftGood, told apart by the blend.
TEST_F(CarViewTest, EveryShiftSetsItsGradeAndTheLaunchAndLaterShiftsPlayTheirMotions) {
    ASSERT_EQ(car.view->m_animators().size(), 1u);
    const struct {
        int gear;
        Rarity grade;
        const char* state;
    } shifts[] = {
        {1, Rarity::Normal, "Launch"},    {2, Rarity::Bad, "ShiftBad"},   {3, Rarity::Normal, "ShiftGood"},
        {4, Rarity::Nice, "ShiftGood"},   {5, Rarity::Cool, "ShiftGood"}, {6, Rarity::Excellent, "ShiftGood"},
        {1, Rarity::Excellent, "Launch"}, {7, Rarity::Bad, "ShiftBad"},
    };
    for (const auto& shift : shifts) {
        SCOPED_TRACE(std::to_string(shift.gear) + " " + std::string(ToString(shift.grade)));
        car.carEngine->m_onTransmissionUp.Say(shift.gear, shift.grade, 0.0f);
        const int number = static_cast<int>(shift.grade);
        // Read before any frame is stepped: the view has to set both parameters while the event is
        // being announced. The blend is a quarter of the grade's number, so number 2 gives 0.5.
        EXPECT_EQ(Animator().GetInteger(CarView::SwitchQualityId), number);
        EXPECT_FLOAT_EQ(Animator().GetFloat(CarView::SwitchBlendId), 0.25f * static_cast<float>(number));
        Frames(6);
        EXPECT_EQ(State(), shift.state);
    }
}

TEST_F(CarViewTest, IsNitroFollowsTheEnginesNitroAndCarriesTheCarIntoItsNitroMotion) {
    CarEngine& engine = *car.carEngine;
    engine.SetEnabled(true);
    Frames(60);
    EXPECT_FALSE(Animator().GetBool(CarView::IsNitroId));
    EXPECT_EQ(State(), "Drive");
    // Waits, for at most 600 frames or ten seconds, until a shift made now would be graded
    // Excellent; in this test that grade is what starts the nitro. The limit ends the loop if the
    // grade never comes.
    for (int i = 0; i < 600 && engine.GetTransmissionUpRarity() != Rarity::Excellent; ++i) {
        Frames(1);
    }
    engine.TransmissionUp();
    ASSERT_TRUE(engine.m_isUsingNitro());
    Frames(1);
    EXPECT_TRUE(Animator().GetBool(CarView::IsNitroId));
    Frames(60);
    EXPECT_EQ(State(), "Nitro");
    for (int i = 0; i < 300 && engine.m_isUsingNitro(); ++i) {
        Frames(1);
    }
    Frames(1);
    EXPECT_FALSE(Animator().GetBool(CarView::IsNitroId));
    Frames(30);
    EXPECT_EQ(State(), "Drive");
}

// In gears 0 and 1 the pitch runs in a line from 0.6 to 3.0, so half revs give 0.6 + 0.5 × 2.4 =
// 1.8. Gear 2 starts higher, at 2.7, and half revs give 2.85. In gears 3 and 6 the pitch stays at
// 3.0 whatever the revs.
TEST(CarViewRulesTest, EngineLoopPitchAtTheGearBoundaries) {
    const car_view::PitchSettings defaults;
    const struct {
        int gear;
        float rev;
        float pitch;
    } cases[] = {
        {0, 0.0f, 0.6f},  {0, 1.0f, 3.0f}, {1, 0.0f, 0.6f}, {1, 0.5f, 1.8f}, {1, 1.0f, 3.0f}, {2, 0.0f, 2.7f},
        {2, 0.5f, 2.85f}, {2, 1.0f, 3.0f}, {3, 0.0f, 3.0f}, {3, 1.0f, 3.0f}, {6, 0.4f, 3.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(car_view::EngineLoopPitch(defaults, c.gear, c.rev), c.pitch, 1e-5f)
            << "gear " << c.gear << " rev " << c.rev;
    }
    // Limits: a low pitch below 0.01 and a high one above 3 are held there.
    EXPECT_NEAR(car_view::EngineLoopPitch({0.0f, -1.0f, 2.1f, 5.0f}, 1, 0.0f), 0.01f, 1e-6f);
    EXPECT_NEAR(car_view::EngineLoopPitch({0.0f, -1.0f, 2.1f, 5.0f}, 1, 1.0f), 3.0f, 1e-6f);
}

// The first number is the gap now, the second the gap before it. From positive to negative is a
// pass by me, the other way a pass by the enemy. A gap of exactly 0 on either side counts as no
// crossing, so 0 after 1 and 0.2 after 0 both give None.
TEST(CarViewRulesTest, NeighbourTestNeedsAGapThatChangesSign) {
    using car_view::OvertakeType;
    const struct {
        float d, old;
        OvertakeType result;
    } cases[] = {
        {-0.5f, 1.0f, OvertakeType::ByMe},
        {0.5f, -1.0f, OvertakeType::ByEnemy},
        {0.0f, 1.0f, OvertakeType::None},
        {0.5f, 1.0f, OvertakeType::None},
        {-0.5f, -1.0f, OvertakeType::None},
        {0.2f, 0.0f, OvertakeType::None},
        // A fast pass: the gap after the crossing is wider than the one before it.
        {-1.5f, 1.0f, OvertakeType::ByMe},
        {-1.0f, 1.0f, OvertakeType::ByMe},
        {0.3f, -0.1f, OvertakeType::ByEnemy},
        {1.5f, 1.0f, OvertakeType::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(car_view::NeighbourTest(c.d, c.old), c.result) << c.d << " after " << c.old;
    }
    // The arguments are the results for the left and the right neighbour. Passing the left one
    // comes first and gives 0, passing the right one gives 0.5 even while the left one passes me,
    // and 1 remains for being passed on either side.
    EXPECT_EQ(car_view::OvertakingBlend(OvertakeType::ByMe, OvertakeType::ByMe), 0.0f);
    EXPECT_EQ(car_view::OvertakingBlend(OvertakeType::ByEnemy, OvertakeType::ByMe), 0.5f);
    EXPECT_EQ(car_view::OvertakingBlend(OvertakeType::None, OvertakeType::ByEnemy), 1.0f);
    EXPECT_EQ(car_view::OvertakingBlend(OvertakeType::ByEnemy, OvertakeType::None), 1.0f);
}

// The volume is 1 minus the distance over the range, by size and not by sign: 2 of 4 gives 0.5 on
// both sides. Beyond the range it is held at 0, as 1 − 9/4 would be negative.
TEST(CarViewRulesTest, GarageIdleVolumeFallsWithTheDistanceFromTheCentre) {
    EXPECT_EQ(car_view::GarageIdleVolume(0.0f, 4.0f), 1.0f);
    EXPECT_EQ(car_view::GarageIdleVolume(2.0f, 4.0f), 0.5f);
    EXPECT_EQ(car_view::GarageIdleVolume(-2.0f, 4.0f), 0.5f);
    EXPECT_EQ(car_view::GarageIdleVolume(4.0f, 4.0f), 0.0f);
    EXPECT_EQ(car_view::GarageIdleVolume(9.0f, 4.0f), 0.0f);
    EXPECT_EQ(car_view::GarageIdleVolume(0.0f, 0.0005f), 0.0f);
}

TEST_F(CarViewTest, TheGarageCarLosesItsEngineAndEffectsAndIdlesAtRandomIntervals) {
    car.view->CreateGarageCar(engine::Vector3::zero(), 4.0f);
    EXPECT_GE(car.view->m_delayToSwitchAnim(), car.view->m_delayToSwitchAnimMin);
    EXPECT_LE(car.view->m_delayToSwitchAnim(), car.view->m_delayToSwitchAnimMax);
    // The parts are looked for after a frame, so a removal that waits for the end of the frame
    // passes too.
    Frames(1);
    EXPECT_EQ(car.root->GetComponent<CarEngine>(), nullptr);
    EXPECT_EQ(car.root->GetComponent<CarEffectsMaster>(), nullptr);
    EXPECT_EQ(car.root->GetComponentInChildren<CarDustEffect>(true), nullptr);
    EXPECT_EQ(car.root->GetComponentInChildren<CarNitroEffect>(true), nullptr);
    EXPECT_NE(car.root->GetComponentInChildren<CarTireTracksEffect>(), nullptr);

    std::vector<float> revs;  // times the idle rev began
    std::string last = State();
    for (int frame = 0; frame < 60 * 20; ++frame) {
        Frames(1);
        const std::string now = State();
        // Counts the frame on which the state turns into IdleRev, not the frames spent in it;
        // otherwise one long rev would give several starts a frame apart.
        if (now == "IdleRev" && last != "IdleRev") {
            revs.push_back(engine_.time().time());
        }
        last = now;
    }
    ASSERT_GE(revs.size(), 4u);
    for (std::size_t i = 1; i < revs.size(); ++i) {
        const float interval = revs[i] - revs[i - 1];
        // A start is noticed on a frame boundary, so both limits, two and four seconds, are
        // widened by two frames, about 0.033 s.
        EXPECT_GE(interval, 2.0f - 2 * kFrame) << i;
        EXPECT_LE(interval, 4.0f + 2 * kFrame) << i;
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(CarViewTest, ALockedCarWearsTheCloseMaterialOnEverySurfaceInactiveOnesToo) {
    auto paint = std::make_shared<engine::Material>("Paint", engine::Color::red());
    auto mesh = engine::primitives::Box(engine::Vector3::one());
    car.body->AddComponent<engine::MeshRenderer>(mesh, paint);
    engine::SceneObject& hidden = scene.CreateObject("Spoiler", &car.body->transform());
    hidden.AddComponent<engine::MeshRenderer>(mesh, paint).materials({paint, paint});
    hidden.SetActive(false);
    car.view->m_closeMaterial = std::make_shared<engine::Material>("Locked", engine::Color::gray());
    car.view->SetAllMaterialsLocked(*car.root);
    for (const engine::MeshRenderer* renderer :
         car.root->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        ASSERT_FALSE(renderer->materials().empty());
        for (const auto& material : renderer->materials()) {
            EXPECT_EQ(material, car.view->m_closeMaterial);
        }
    }
    // Both slots are still there, so the lock replaces the materials one for one rather than
    // cutting the list down to a single entry.
    EXPECT_EQ(hidden.GetComponent<engine::MeshRenderer>()->materials().size(), 2u);
}

TEST(CarViewAssetsTest, ABrokenAnimationFileNamesTheThingAndTheCarGoesOnWithoutThatMotion) {
    engine::CaptureLogSink log;
    engine::AnimationLibrary library;
    // The shipped clips, and a controller that names a parameter and a state it lacks and a clip
    // written for a node the car does not have.
    const auto clip = [&](std::string_view path) { return library.Clip(path); };
    auto broken = std::make_shared<engine::AnimationClip>(engine::AnimationClip::Parse(
        R"({"curves": [{"path": "Spoiler", "property": "localEulerAngles.x",
                        "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 20}]}]})",
        "Anim/Clips/CarWing.json"));
    // Start is declared and leads to Launch, so the faulty transitions beside it must not stop
    // that one from working. Burnout is missing from the states and Wheelie from the parameters.
    auto controller = std::make_shared<const engine::AnimatorController>(engine::AnimatorController::Parse(
        R"({"parameters": [{"name": "Start", "type": "trigger"}, {"name": "SwitchGear", "type": "trigger"}],
            "defaultState": "Idle",
            "states": [{"name": "Idle", "clip": "Anim/Clips/CarIdle"},
                       {"name": "Launch", "clip": "Anim/Clips/CarLaunch",
                        "transitions": [{"to": "Wing", "conditions": [{"parameter": "SwitchGear", "mode": "if"}]}]},
                       {"name": "Wing", "clip": "Anim/Clips/CarWing"}],
            "anyStateTransitions": [
              {"to": "Launch", "conditions": [{"parameter": "Start", "mode": "if"}]},
              {"to": "Burnout", "conditions": [{"parameter": "Start", "mode": "if"}]},
              {"to": "Launch", "conditions": [{"parameter": "Wheelie", "mode": "if"}]}]})",
        "Anim/CarBroken.json", [&](std::string_view path) -> std::shared_ptr<const engine::AnimationClip> {
            return path == "Anim/Clips/CarWing" ? broken : clip(path);
        }));
    EXPECT_TRUE(log.Contains("Anim/CarBroken.json")) << "the file is named";
    EXPECT_TRUE(log.Contains("Burnout")) << "the unknown state is named";
    EXPECT_TRUE(log.Contains("Wheelie")) << "the unknown parameter is named";

    engine::Engine world;
    engine::Scene& scene = world.CreateScene("Race");
    engine::FxLibrary effects;
    test::TestCar car = test::BuildTestCar(scene, library, effects);
    engine::Animator& animator = *car.graphics->GetComponent<engine::Animator>();
    // A clip's nodes can be looked up only against a car's hierarchy, so the missing Spoiler is
    // checked for after the controller is put on this animator, not after the file is parsed.
    animator.controller(controller);
    EXPECT_TRUE(log.Contains("Anim/Clips/CarWing.json")) << "the clip file is named";
    EXPECT_TRUE(log.Contains("Spoiler")) << "the missing node is named";

    car.carEngine->SetEnabled(true);  // the launch
    const float startZ = car.root->transform().position().z;
    for (int i = 0; i < 12; ++i) {
        world.Step(kFrame);
    }
    EXPECT_EQ(animator.currentStateName(), "Launch");
    EXPECT_NE(car.body->transform().localEulerAngles(), engine::Vector3::zero()) << "the launch still squats";
    // The shift sets SwitchGear, the condition for leaving Launch, and so leads into the state
    // whose clip has no node to move.
    car.carEngine->TransmissionUp();
    for (int i = 0; i < 30; ++i) {
        world.Step(kFrame);
    }
    EXPECT_EQ(animator.currentStateName(), "Wing") << "a state whose motion is lost still runs";
    EXPECT_LT(car.root->transform().position().z, startZ) << "the car drives on";
}

// Three cars side by side; the player's in the middle. The race is run to "GO", then the engines are
// held and the cars moved by hand.
class CarViewOvertakeTest : public ::testing::Test {
protected:
    CarViewOvertakeTest() {
        options.lanes = 3;
        options.playerLane = 1;
        options.carController = library.Controller("Anim/Car");
        race = std::make_unique<test::RaceFixture>(options);
        race->StartRace();
        race->RevUntilCountdown();
        // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(
            race->StepUntil([this] { return race->manager->m_raceState.m_curState() == RaceState::Racing; }));
        // Nothing drives or shifts but the test.
        for (int lane = 0; lane < 3; ++lane) {
            race->Car(lane).m_carEngine->enabled(false);
            if (auto* ai = race->Car(lane).GetComponent<CarAI>()) {
                ai->enabled(false);
            }
            Place(lane, 0.0f);
        }
    }
    // Moves a car along the strip at once, keeping its lane and height. Ahead is towards −z, so −6
    // is ahead of −5.
    void Place(int lane, float z) {
        engine::Transform& node = race->Car(lane).transform();
        node.position({node.position().x, node.position().y, z});
    }
    engine::Animator& AnimatorOf(int lane) const { return *race->View(lane).m_animators().at(0); }
    std::string StateOf(int lane) const { return std::string(AnimatorOf(lane).currentStateName()); }
    // Steps until the race has been Racing for `seconds` more.
    void Wait(float seconds) { race->Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // The options hold a controller from the library and the race is built from the options, so
    // the race is declared last and destroyed first.
    engine::AnimationLibrary library;
    test::RaceFixtureOptions options;
    std::unique_ptr<test::RaceFixture> race;
};

TEST_F(CarViewOvertakeTest, OvertakesAreAnimatedWithTheirBlendOnlySevenSecondsApart) {
    // In the first seven seconds of racing nothing is animated.
    Place(0, -5.0f);
    Place(2, -5.0f);
    Wait(0.5f);
    // The player jumps from 5 behind both neighbours to 1 ahead, a clear change of sign, so it is
    // the seven-second delay that keeps the motions away.
    Place(1, -6.0f);  // the player passes both
    race->Frames(8);
    for (int lane = 0; lane < 3; ++lane) {
        EXPECT_EQ(StateOf(lane).rfind("Overtak", 0), std::string::npos) << lane << " " << StateOf(lane);
    }
    Wait(7.0f);

    // The left neighbour (lane 2) passes the player: the player was passed (1), and lane 2 passed its
    // right neighbour (0.5).
    Place(2, -6.5f);
    race->Frames(8);
    // Lane 2 went from 1 behind the player to 0.5 ahead: the player stands at −6 and lane 2 moved
    // from −5 to −6.5.
    EXPECT_FLOAT_EQ(AnimatorOf(1).GetFloat(CarView::OvertakingBlendId), 1.0f);
    EXPECT_EQ(StateOf(1), "Overtaken");
    EXPECT_FLOAT_EQ(AnimatorOf(2).GetFloat(CarView::OvertakingBlendId), 0.5f);
    EXPECT_EQ(StateOf(2), "OvertakeRight");
    // Seven seconds less the eight frames just run leaves about 6.87.
    EXPECT_GT(race->View(1).m_overtakingDelay(), 6.0f) << "the clock starts again";

    // Lane 0 draws level with the player and falls back: nothing.
    Wait(7.5f);
    EXPECT_EQ(StateOf(1), "Drive");
    // Exactly level with the player at −6: the gap becomes 0 and then returns to its old sign, so
    // no crossing is seen.
    Place(0, -6.0f);
    race->Frames(2);
    Place(0, -5.0f);
    race->Frames(8);
    EXPECT_EQ(StateOf(1), "Drive");
    EXPECT_EQ(StateOf(0), "Drive");

    // The player passes its left neighbour back, in one frame from 0.5 behind to 0.7 ahead: blend 0.
    Place(1, -7.2f);
    race->Frames(8);
    EXPECT_FLOAT_EQ(AnimatorOf(1).GetFloat(CarView::OvertakingBlendId), 0.0f);
    EXPECT_EQ(StateOf(1), "OvertakeLeft");
    EXPECT_EQ(StateOf(2), "Overtaken");
}

TEST_F(CarViewOvertakeTest, TheEngineLoopPitchFollowsGearAndRevsWhetherOrNotTheCarSounds) {
    // Lane 2 is the player's left, above it: no sounds; lane 0 sounds.
    ASSERT_FALSE(race->View(2).m_soundsEnabled());
    for (int lane : {0, 2}) {
        CarEngine& engine = *race->Car(lane).m_carEngine;
        engine.enabled(true);
        race->Frames(20);
        // The view reads the engine after the engine's own update, so after the frame both agree.
        const float expected = car_view::EngineLoopPitch(
            race->View(lane).m_pitchSettings(), engine.m_transmission(), engine.m_transmissionValueLerped());
        EXPECT_NEAR(race->View(lane).m_enginePitch(), expected, 1e-5f) << lane;
        // 0.6 is the default settings' pitch at zero revs in the lowest gears, so a value above it
        // shows that the running engine has moved the pitch.
        EXPECT_GT(race->View(lane).m_enginePitch(), 0.6f) << lane;
    }
}

}  // namespace
}  // namespace game
