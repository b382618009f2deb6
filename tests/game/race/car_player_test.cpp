#include "game/race/CarPlayer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/prefs/DevicePreferences.h"
#include "engine/random/Random.h"
#include "game/race/CarEngine.h"
#include "game/race/DragRaceManager.h"
#include "game/race/TransmissionUpProbability.h"
#include "tests/game/race/RaceFixture.h"

namespace game {
namespace {

using test::RaceFixture;
using test::RaceFixtureOptions;

RaceFixtureOptions AfterTutorial() {
    RaceFixtureOptions options;
    options.prepareStore = [] { engine::DevicePreferences().SetInt("GameSettings#gamesCount", 3); };
    return options;
}

struct Texts {
    explicit Texts(DragRaceManager& manager) : manager_(manager) {
        manager.m_onHudText.Subscribe({this, &Texts::OnText});
    }
    ~Texts() { manager_.m_onHudText.Unscribe({this, &Texts::OnText}); }
    void OnText(const std::string& text, engine::Color color) { shown.push_back({text, color}); }

    struct Shown {
        std::string text;
        engine::Color color;
    };
    DragRaceManager& manager_;
    std::vector<Shown> shown;
};

int RowTotal(const TransmissionUpProbability& model, int gear) {
    int total = 0;
    for (int count : model.counts()[static_cast<std::size_t>(gear)]) {
        total += count;
    }
    return total;
}

TEST(CarPlayerTest, GoodShiftsShowTheirGradeInItsColour) {
    struct Case {
        float gauge;
        const char* text;  // nullptr: nothing shown
        engine::Color color;
    };
    const Case cases[] = {
        {0.9f, "Excellent", {1.0f, 0.54901963f, 0.0f, 1.0f}},
        {0.88f, "Cool", {0.11764706f, 0.5647059f, 1.0f, 1.0f}},
        {0.86f, "Nice", {0.4f, 0.8f, 0.0f, 1.0f}},
        {0.5f, nullptr, {}},
        {0.95f, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gauge);
        RaceFixture race;
        race.StartRace();
        race.Frames(1);
        Texts texts(*race.manager);
        TransmissionUpProbability& model = race.project->Resolve<TransmissionUpProbability>();
        const auto before = model.counts();
        // The launch at "GO" shows its grade like any shift.
        race.PlayerEngine().SetCurrentTractionRatio(c.gauge);
        race.PlayerEngine().SetEnabled(true);
        if (c.text == nullptr) {
            EXPECT_TRUE(texts.shown.empty());
        } else {
            ASSERT_EQ(texts.shown.size(), 1u);
            EXPECT_EQ(texts.shown[0].text, c.text);
            EXPECT_EQ(texts.shown[0].color, c.color);
        }
        // ...but the launch is not the player's tap, so nothing is recorded.
        EXPECT_EQ(model.counts(), before);
    }
}

TEST(CarPlayerTest, EveryTapIsRecordedEvenWhenTheEngineRefusesIt) {
    RaceFixture race;
    race.StartRace();
    race.Frames(1);
    TransmissionUpProbability& model = race.project->Resolve<TransmissionUpProbability>();
    // A tap during the countdown counts toward gear 0 with the grade of the gauge then.
    race.PlayerEngine().SetCurrentTractionRatio(0.9f);
    const int gear0 = model.counts()[0][static_cast<std::size_t>(TransmissionUpRarity::Excellent)];
    race.Player().Transmission();
    EXPECT_EQ(model.counts()[0][static_cast<std::size_t>(TransmissionUpRarity::Excellent)], gear0 + 1);
    EXPECT_EQ(race.PlayerEngine().m_transmission(), 0);

    // In the last gear: recorded, nothing shown, nothing announced.
    race.PlayerEngine().SetEnabled(true);
    while (race.PlayerEngine().CanGearUp()) {
        race.Player().Transmission();
    }
    const int last = race.PlayerEngine().m_transmission();
    ASSERT_EQ(last, race.PlayerEngine().m_transmissionCount() - 1);
    Texts texts(*race.manager);
    int shifts = 0;
    struct Counter {
        int* shifts;
        void OnShift(std::int32_t, TransmissionUpRarity, float) { ++*shifts; }
    } counter{&shifts};
    race.PlayerEngine().m_onTransmissionUp.Subscribe({&counter, &Counter::OnShift});
    const int total = RowTotal(model, last);
    race.PlayerEngine().SetCurrentTractionRatio(0.9f);
    race.Player().Transmission();
    EXPECT_EQ(RowTotal(model, last), total + 1);
    EXPECT_TRUE(texts.shown.empty());
    EXPECT_EQ(shifts, 0);
    race.PlayerEngine().m_onTransmissionUp.Unscribe({&counter, &Counter::OnShift});
    // The gauges the HUD reads come from the engine; the "count" is the gear index.
    EXPECT_EQ(race.Player().m_transmissionCount(), last);
    EXPECT_EQ(race.Player().m_transmissionValue(), race.PlayerEngine().m_transmissionValue());
}

// A tap records the gear it shifts out of and the grade of the gauge before the shift; recorded
// after the shift it would count toward the next gear with the fresh gear's empty gauge.
TEST(CarPlayerTest, ATapIsRecordedBeforeTheEngineShifts) {
    RaceFixture race;
    race.StartRace();
    race.Frames(1);
    TransmissionUpProbability& model = race.project->Resolve<TransmissionUpProbability>();
    CarEngine& engine = race.PlayerEngine();
    engine.SetEnabled(true);  // launched from an empty gauge into gear 1
    ASSERT_EQ(engine.m_transmission(), 1);
    // Gear 1 of the player's engine: powers 4 and 8, launched at traction 0, so a ratio of 0.8
    // between the two powers (traction 7.2) reads 0.9 on the gauge.
    engine.SetCurrentTractionRatio(0.8f);
    ASSERT_NEAR(engine.m_transmissionValue(), 0.9f, 1e-6f);
    const auto before = model.counts();
    race.Player().Transmission();
    EXPECT_EQ(engine.m_transmission(), 2);
    auto expected = before;
    ++expected[1][static_cast<std::size_t>(TransmissionUpRarity::Excellent)];
    EXPECT_EQ(model.counts(), expected);
}

TEST(CarPlayerTest, AfterTheTutorialTheIdleEngineRevsInThreeSmallPulses) {
    // A pulse whose new target lies below the gauge adds no rise of its own, so one run may show
    // fewer than three; over several draws some run shows all three, and none shows more.
    int runsWithThreeRises = 0;
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        engine::CaptureLogSink log;
        RaceFixture race(AfterTutorial());
        race.StartRace();
        race.Frames(1);
        engine::Random::Seed(seed);  // the pulses' draws, apart from the race set-up's
        EXPECT_TRUE(log.Contains("Start AutoGassing"));
        // A release before any press changes nothing and does not stop the pulses.
        race.Player().PopGas();
        EXPECT_FALSE(log.Contains("Stop AutoGassing"));

        std::vector<float> gauge;
        for (int frame = 0; frame < 60 * 8; ++frame) {
            race.Frames(1);
            gauge.push_back(race.PlayerEngine().m_transmissionValueLerped());
        }
        // Nothing for half a second, then the rises, none of them enough to start the countdown.
        for (int frame = 0; frame < 25; ++frame) {
            EXPECT_EQ(gauge[static_cast<std::size_t>(frame)], 0.0f);
        }
        int rises = 0;
        for (std::size_t i = 1; i + 1 < gauge.size(); ++i) {
            const bool startsRising = gauge[i] > gauge[i - 1] && (i < 2 || gauge[i - 1] <= gauge[i - 2]);
            rises += startsRising ? 1 : 0;
            EXPECT_LE(gauge[i], 0.52f);
        }
        EXPECT_GE(rises, 1);
        EXPECT_LE(rises, 3);
        runsWithThreeRises += rises == 3 ? 1 : 0;
        EXPECT_FALSE(race.PlayerEngine().m_gasPushed());
        EXPECT_EQ(race.manager->m_countdownState.m_curState(), DragRaceManager::CountdownState::Waiting);
        // The pulses are over by now: the first touch has nothing left to stop.
        race.Player().PushGas();
        EXPECT_FALSE(log.Contains("Stop AutoGassing"));
    }
    EXPECT_GE(runsWithThreeRises, 1);
}

TEST(CarPlayerTest, TheFirstTouchStopsTheAutoGassing) {
    engine::CaptureLogSink log;
    RaceFixture race(AfterTutorial());
    race.StartRace();
    race.Frames(40);
    race.Player().PushGas();
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Stop AutoGassing"), 1);
    race.Player().PopGas();
    EXPECT_FALSE(race.PlayerEngine().m_gasPushed());
    race.Frames(120);
    EXPECT_FALSE(race.PlayerEngine().m_gasPushed());
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Stop AutoGassing"), 1);
}

TEST(CarPlayerTest, TheTutorialRaceHasNoAutoGassing) {
    engine::CaptureLogSink log;
    RaceFixture race;  // games count 0: the tutorial race
    race.StartRace();
    race.Frames(120);
    EXPECT_FALSE(log.Contains("AutoGassing"));
    EXPECT_EQ(race.PlayerEngine().m_transmissionValue(), 0.0f);
    // The player counts as having touched the control: a release works at once.
    race.PlayerEngine().PushGas();
    race.Player().PopGas();
    EXPECT_FALSE(race.PlayerEngine().m_gasPushed());
}

// The player follows its engine's shifts until it ends; the engine races on without it.
TEST(CarPlayerTest, AnEndedPlayerNoLongerFollowsItsEngine) {
    RaceFixture race;
    race.StartRace();
    race.Frames(1);
    Texts texts(*race.manager);
    engine::Destroy(race.Player());
    race.Frames(1);
    // The launch at "GO" would show its grade through a player still listening.
    race.PlayerEngine().SetCurrentTractionRatio(0.9f);
    race.PlayerEngine().SetEnabled(true);
    EXPECT_TRUE(texts.shown.empty());
    EXPECT_FALSE(race.PlayerEngine().m_onTransmissionUp.HasSubscribers());
}

}  // namespace
}  // namespace game
