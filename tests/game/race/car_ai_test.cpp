/*
 * Tests which gauge value the computer drivers pick as their shift target and how closely they
 * keep to it. Options stores ten equal rows of learned shifts and sets a flat chance of using
 * them, which turns the choice between a learned and a plain random target into a certain one.
 * Each test builds a RaceFixture, starts the race, and then reads m_targetSwitchRange or records
 * real shifts with a ShiftLog subscribed to a car's engine.
 */
#include "game/race/CarAI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs/DevicePreferences.h"
#include "game/race/CarEngine.h"
#include "game/race/DragRaceManager.h"
#include "game/race/RaceCarInfo.h"
#include "tests/game/race/RaceFixture.h"

namespace game {
namespace {

using test::RaceFixture;
using test::RaceFixtureOptions;

// Ten learned rows, all the same.
std::string LearnedRows(const std::string& row) {
    std::string text = row;
    // Starts at 1 because the text already holds the first row; nine more follow, with "#" between
    // rows and none at the end.
    for (int i = 1; i < 10; ++i) {
        text += "#" + row;
    }
    return text;
}

RaceFixtureOptions Options(float learnedChance, const std::string& row) {
    RaceFixtureOptions options;
    // Both ends have the same value, so the chance does not depend on where the curve is read: 1
    // means learned targets, 0 means random ones.
    options.aiConfig.m_transmissionDifficultCurve =
        engine::KeyframeCurve::Linear(0.0f, learnedChance, 1.0f, learnedChance);
    // The row is captured by copy, since the lambda runs later, in the RaceFixture constructor,
    // when the string passed in may be gone.
    options.prepareStore = [row] {
        engine::DevicePreferences().SetString("GameSettings#transmissionUpRarities", LearnedRows(row));
    };
    return options;
}

// The lane must belong to a computer driver. With the default options that means 0 to 2, as the
// player has lane 3.
const CarAI& Ai(const RaceFixture& race, int lane) {
    return *race.Car(lane).GetComponent<CarAI>();
}

// Takes the gauge value from the engine during the callback, so each entry keeps the value of its
// own shift even after later ones.
struct ShiftLog {
    void OnShift(std::int32_t gear, TransmissionUpRarity grade, float) {
        shifts.push_back({gear, grade, engine->m_lastShiftValue()});
    }
    struct Shift {
        std::int32_t gear;
        TransmissionUpRarity grade;
        float value;
    };
    // Must stay the first member: the tests fill this struct by position, as {engine, {}}.
    const CarEngine* engine;
    std::vector<Shift> shifts;
};

// Returns on the first frame in which the race state is Racing, so the frames a test steps
// afterwards count from the launch.
void RevAndGo(RaceFixture& race) {
    race.RevUntilCountdown();
    ASSERT_TRUE(race.StepUntil(
        [&] { return race.manager->m_raceState.m_curState() == DragRaceManager::RaceState::Racing; }));
}

TEST(CarAITest, LearnedGradesAimAtTheLowerEdgeOfTheirBand) {
    struct Case {
        const char* row;
        float target;
    };
    // The place in a row is the grade, from Bad on the left to Excellent on the right, and the 7
    // puts all the weight on one of them. For Bad the target is (0.905 + 1) / 2 = 0.9525.
    const Case cases[] = {
        {"0;0;0;0;7", 0.895f},   // Excellent
        {"0;0;0;7;0", 0.875f},   // Cool
        {"0;0;7;0;0", 0.85f},    // Nice
        {"7;0;0;0;0", 0.9525f},  // Bad: halfway between the band's top and a full gauge
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        RaceFixture race(Options(1.0f, c.row));
        race.StartRace();
        race.Frames(1);
        for (int lane = 0; lane < 3; ++lane) {
            EXPECT_FLOAT_EQ(Ai(race, lane).m_targetSwitchRange(), c.target);
        }
    }
    // A learned Normal aims anywhere from half the Nice edge to just below it.
    RaceFixture race(Options(1.0f, "0;7;0;0;0"));
    race.StartRace();
    race.Frames(1);
    for (int lane = 0; lane < 3; ++lane) {
        // Half the Nice edge is 0.85 / 2 = 0.425.
        EXPECT_GE(Ai(race, lane).m_targetSwitchRange(), 0.425f);
        EXPECT_LE(Ai(race, lane).m_targetSwitchRange(), 0.84f);
    }
}

TEST(CarAITest, WithoutTheLearnedCurveTargetsAreUniformInTheConfiguredRange) {
    RaceFixtureOptions options = Options(0.0f, "0;0;0;0;7");
    // Seven computer drivers give more random draws to check than the default three.
    options.lanes = 8;
    options.playerLane = 7;
    options.rosterSize = 8;
    RaceFixture race(options);
    race.StartRace();
    race.Frames(1);
    for (int lane = 0; lane < 7; ++lane) {
        EXPECT_GE(Ai(race, lane).m_targetSwitchRange(), 0.5f);
        EXPECT_LE(Ai(race, lane).m_targetSwitchRange(), 1.0f);
        // The stored row would aim at exactly 0.895, so this value would reveal that a learned
        // target was used.
        EXPECT_NE(Ai(race, lane).m_targetSwitchRange(), 0.895f);
    }
}

TEST(CarAITest, TargetsOutsideTheGaugeAreClampedIntoIt) {
    struct Case {
        const char* name;
        float learnedChance;
        float minRange, maxRange;  // the plain random targets
        float excellentValue;      // the top of the Excellent band, which a learned Bad aims above
        float target;
    };
    // In the last case the Bad target is (1.2 + 1) / 2 = 1.1, which is cut to 1.
    const Case cases[] = {
        {"random targets above a full gauge", 0.0f, 1.2f, 1.5f, 0.905f, 1.0f},
        {"random targets below an empty gauge", 0.0f, -0.5f, -0.2f, 0.905f, 0.0f},
        {"a learned Bad over a band that ends at 1.2", 1.0f, 0.5f, 1.0f, 1.2f, 1.0f},  // aims at 1.1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaceFixtureOptions options = Options(c.learnedChance, "7;0;0;0;0");
        options.aiConfig.m_minGearSwitchRange = c.minRange;
        options.aiConfig.m_maxGearSwitchRange = c.maxRange;
        // Low and high get the same band top, so the result does not depend on how the two engines
        // are combined.
        options.low.m_nitroExcellentValue = c.excellentValue;
        options.high.m_nitroExcellentValue = c.excellentValue;
        RaceFixture race(options);
        race.StartRace();
        race.Frames(1);
        for (int lane = 0; lane < 3; ++lane) {
            // Exact equality is right here, as clamping returns the bound itself.
            EXPECT_EQ(Ai(race, lane).m_targetSwitchRange(), c.target) << "lane " << lane;
        }
    }
}

TEST(CarAITest, ALearnedExcellentShiftsInTheFirstFrameAtTheBandEdge) {
    RaceFixtureOptions options = Options(1.0f, "0;0;0;0;7");
    // The longer track leaves room for both later shifts before the finish.
    options.finishDistance = 400.0f;
    RaceFixture race(options);
    race.StartRace();
    race.Frames(1);
    CarEngine& ai = *race.Car(0).m_carEngine;
    ShiftLog log{&ai, {}};
    ai.m_onTransmissionUp.Subscribe({&log, &ShiftLog::OnShift});
    RevAndGo(race);
    int checked = 0;
    float previous = ai.m_transmissionValue();
    while (checked < 2 && race.Now() < 60.0f) {  // both shifts after the launch
        // Comparing sizes around a single frame finds a shift made in that frame, and leaves out
        // the launch shift, which is already in the log.
        const std::size_t before = log.shifts.size();
        race.Frames(1);
        if (log.shifts.size() > before) {
            const ShiftLog::Shift& shift = log.shifts.back();
            SCOPED_TRACE(shift.gear);
            // Just under 0.895, to allow for float rounding of the target.
            EXPECT_GE(shift.value, 0.8949f);
            EXPECT_LT(previous, 0.8949f);  // the frame before was still below the target
            // The gauge moves in steps, so a shift made in the right frame can still miss the
            // band. A value of 0.8949 counts as Cool, 0.9 as Excellent, and 0.91 has already run
            // over into Bad.
            const auto expected = shift.value < 0.895f    ? TransmissionUpRarity::Cool
                                  : shift.value <= 0.905f ? TransmissionUpRarity::Excellent
                                                          : TransmissionUpRarity::Bad;
            EXPECT_EQ(shift.grade, expected);
            ++checked;
        }
        // Read after the check, so the next pass compares against the frame before its own.
        previous = ai.m_transmissionValue();
    }
    // Fails if time ran out before two shifts were seen.
    EXPECT_EQ(checked, 2);
    // The log is declared after the fixture and so destroyed before it; it must not stay
    // subscribed to an engine that lives longer.
    ai.m_onTransmissionUp.Unscribe({&log, &ShiftLog::OnShift});
}

TEST(CarAITest, DuringTheCountdownTheGasHoversAtTheTarget) {
    RaceFixtureOptions options = Options(0.0f, "0;0;0;0;7");
    // Equal bounds leave the random choice a single result, 0.4.
    options.aiConfig.m_minGearSwitchRange = 0.4f;
    options.aiConfig.m_maxGearSwitchRange = 0.4f;
    RaceFixture race(options);
    race.StartRace();
    race.Frames(1);
    ShiftLog log{race.Car(0).m_carEngine.get(), {}};
    race.Car(0).m_carEngine->m_onTransmissionUp.Subscribe({&log, &ShiftLog::OnShift});
    race.RevUntilCountdown();
    // One second of game time for the gauge to settle. The gas goes on and off around the target,
    // hence the tolerance of 0.03 below.
    race.Frames(60);
    EXPECT_NEAR(race.Car(0).m_carEngine->m_transmissionValue(), 0.4f, 0.03f);
    ASSERT_TRUE(race.StepUntil(
        [&] { return race.manager->m_raceState.m_curState() == DragRaceManager::RaceState::Racing; }));
    ASSERT_FALSE(log.shifts.empty());
    // The first shift is the launch into gear 1, made from the value held during the countdown. As
    // 0.4 lies below the Nice edge, its grade is Normal.
    EXPECT_EQ(log.shifts[0].gear, 1);
    EXPECT_EQ(log.shifts[0].grade, TransmissionUpRarity::Normal);
    EXPECT_NEAR(log.shifts[0].value, 0.4f, 0.03f);
    race.Car(0).m_carEngine->m_onTransmissionUp.Unscribe({&log, &ShiftLog::OnShift});
}

// A gauge at 0 already meets a target of 0, so the driver has nothing to wait for and goes up one
// gear per frame after the launch.
TEST(CarAITest, ATargetOfZeroShiftsEveryFrameItCan) {
    RaceFixtureOptions options = Options(0.0f, "0;0;0;0;7");
    options.aiConfig.m_minGearSwitchRange = 0.0f;
    options.aiConfig.m_maxGearSwitchRange = 0.0f;
    RaceFixture race(options);
    race.StartRace();
    RevAndGo(race);
    CarEngine& ai = *race.Car(0).m_carEngine;
    EXPECT_EQ(ai.m_transmission(), 1);
    race.Frames(1);
    EXPECT_EQ(ai.m_transmission(), 2);
    race.Frames(1);
    EXPECT_EQ(ai.m_transmission(), 3);
    // The shift was made with the gauge at exactly 0, and even that grades as Normal, not Bad.
    EXPECT_EQ(ai.m_lastShiftValue(), 0.0f);
    EXPECT_EQ(ai.GetTransmissionUpRarity(), TransmissionUpRarity::Normal);
}

}  // namespace
}  // namespace game
