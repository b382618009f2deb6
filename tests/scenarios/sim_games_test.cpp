// Whole games through the sim's code path (the race scene, the services and the device store the
// game uses), checked by what they leave in the store and in the event log.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <numeric>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/prefs/DevicePreferences.h"
#include "engine/prefs/PreferenceStore.h"
#include "host/sim/GameRun.h"
#include "host/sim/InputScript.h"
#include "tests/support/StoreFile.h"

namespace host::sim {
namespace {

using engine::testing::StoreFile;

// A profile that has played one race: no tutorial. Recorded press-and-release scripts were made for
// such races; the first race of a fresh profile teaches first (see sim_screens_test.cpp).
void PastTheTutorial(const StoreFile& store) {
    engine::SetDevicePreferencesPath(store.path());
    engine::DevicePreferences().SetInt("GameSettings#gamesCount", 1);
    engine::DevicePreferences().Flush();
}

std::vector<RaceResult> Play(GameRunOptions options, int races) {
    engine::CaptureLogSink quiet;
    GameRun run(std::move(options));
    std::vector<RaceResult> results;
    for (int i = 0; i < races; ++i) {
        results.push_back(run.RunRace());
    }
    return results;
}

TEST(SimGamesTest, BotRacesLeaveProgressInTheStore) {
    StoreFile store;
    GameRunOptions options;
    options.storePath = store.path();
    options.seed = 3;
    const auto results = Play(options, 3);

    int gold = 0;
    float best = 1e9f;
    for (const RaceResult& race : results) {
        ASSERT_TRUE(race.finished);
        EXPECT_EQ(race.place, 1) << "race " << race.index;  // the perfect bot wins at level 0
        gold += race.reward;
        EXPECT_EQ(race.gold, gold);
        best = std::min(best, race.time);
        // Launch and five shifts, every one in the Excellent band.
        EXPECT_EQ(race.shiftGrades.size(), 6u);
        for (const auto grade : race.shiftGrades) {
            EXPECT_EQ(grade, game::TransmissionUpRarity::Excellent);
        }
    }
    engine::PreferenceStore& prefs = engine::DevicePreferences();
    EXPECT_EQ(prefs.GetInt("GameSettings#gamesCount"), 3);
    EXPECT_EQ(prefs.GetInt("GameSettings#goldCount"), gold);
    EXPECT_FLOAT_EQ(prefs.GetFloat("GameSettings#timeRecord"), best);
    EXPECT_EQ(prefs.GetInt("GameSettings#upgradeGameIndex"), 0);
    // The learned table: ten rows of five counts; the launch is not a tap, so gears 1 to 5 hold the
    // player's Excellent shifts.
    const std::string table = prefs.GetString("GameSettings#transmissionUpRarities");
    EXPECT_EQ(std::count(table.begin(), table.end(), '#'), 9);
    EXPECT_EQ(std::count(table.begin(), table.end(), ';'), 40);
    EXPECT_NE(table.find("#1;1;1;1;4#"), std::string::npos) << table;
}

TEST(SimGamesTest, AutoUpgradeBuysTheCheapestLevelAndRestartsTheDifficultyClock) {
    StoreFile store;
    GameRunOptions options;
    options.storePath = store.path();
    options.autoUpgrade = true;
    const auto results = Play(options, 8);

    int rewards = 0;
    int costs = 0;
    int bought = 0;
    int lastPurchaseGames = -1;
    int previousGold = 0;
    for (const RaceResult& race : results) {
        ASSERT_TRUE(race.finished);
        rewards += race.reward;
        if (!race.upgrade.empty()) {
            ++bought;
            const int cost = std::stoi(race.upgrade.substr(race.upgrade.rfind(' ') + 1));
            EXPECT_LE(cost, previousGold) << race.upgrade;  // only what the gold paid for
            costs += cost;
            lastPurchaseGames = race.index - 1;
        }
        EXPECT_EQ(race.gold, rewards - costs);
        previousGold = race.gold;
    }
    ASSERT_GT(bought, 0);
    // The first purchase is nitro, the cheapest at level 0 (200 against 300).
    EXPECT_EQ(results[1].upgrade, "nitro for 200");
    const RaceResult& last = results.back();
    EXPECT_EQ(last.speedLevel + last.nitroLevel + last.engineLevel, bought);
    engine::PreferenceStore& prefs = engine::DevicePreferences();
    EXPECT_EQ(prefs.GetInt("GameSettings#accelerationUpgradesCount"), last.speedLevel);
    EXPECT_EQ(prefs.GetInt("GameSettings#nitroUpgradesCount"), last.nitroLevel);
    EXPECT_EQ(prefs.GetInt("GameSettings#engineUpgradesCount"), last.engineLevel);
    EXPECT_EQ(prefs.GetInt("GameSettings#goldCount"), last.gold);
    EXPECT_EQ(prefs.GetInt("GameSettings#upgradeGameIndex"), lastPurchaseGames);
}

const char* kInput =
    "0.5 press\n2.2 release\n2.5 press\n2.9 release\n3.2 press\n5.6 release\n"
    "7.1 press\n7.2 release\n9.0 press\n9.05 release\n10.8 press\n10.9 release\n";

std::string Events(std::uint64_t seed) {
    StoreFile store;
    PastTheTutorial(store);
    GameRunOptions options;
    options.storePath = store.path();
    options.seed = seed;
    options.recordEvents = true;
    options.input = InputScript::Parse(kInput, "test input");
    engine::CaptureLogSink quiet;
    GameRun run(std::move(options));
    run.RunRace();
    run.RunRace();
    return run.events().Text();
}

TEST(SimGamesTest, TheSameSeedAndInputGiveTheSameEvents) {
    const std::string first = Events(9);
    EXPECT_EQ(Events(9), first);
    EXPECT_NE(Events(10), first);  // the opponents draw differently
}

TEST(SimGamesTest, TheEventLogTellsTheWholeRace) {
    const auto events = nlohmann::json::parse(Events(4));
    ASSERT_TRUE(events.is_array());
    std::vector<std::string> texts;
    std::vector<std::string> raceStates;
    int finishes = 0;
    int gameOvers = 0;
    int playerShifts = 0;
    std::vector<std::string> storeKeys;
    double previous = 0.0;
    for (const auto& event : events) {
        const double t = event.at("t").get<double>();
        EXPECT_GE(t, previous);  // oldest first
        previous = t;
        const std::string type = event.at("type");
        if (type == "text") {
            texts.push_back(event.at("text"));
            ASSERT_EQ(event.at("color").size(), 4u);
        } else if (type == "state" && event.at("machine") == "race") {
            raceStates.push_back(event.at("to"));
        } else if (type == "finish") {
            ++finishes;
            EXPECT_GE(event.at("place").get<int>(), 1);
            EXPECT_GT(event.at("time").get<double>(), 0.0);
        } else if (type == "gameover") {
            ++gameOvers;
            EXPECT_GE(event.at("reward").get<int>(), 155);
            EXPECT_GT(event.at("record").get<double>(), 0.0);
        } else if (type == "shift" && event.at("lane") == 3) {
            ++playerShifts;
            EXPECT_GE(event.at("gear").get<int>(), 1);
            EXPECT_GE(event.at("value").get<double>(), 0.0);
        } else if (type == "store") {
            storeKeys.push_back(event.at("key"));
        }
    }
    const std::vector<std::string> countdown = {"3", "2", "1", "GO"};
    ASSERT_GE(texts.size(), 4u);
    EXPECT_TRUE(std::equal(countdown.begin(), countdown.end(), texts.begin()));
    const std::vector<std::string> states = {"Starting", "Racing", "PlayerFinished", "GameOver",
                                             "Starting", "Racing", "PlayerFinished", "GameOver"};
    EXPECT_EQ(raceStates, states);
    EXPECT_EQ(finishes, 8);  // four places per race, filled in where needed
    EXPECT_EQ(gameOvers, 2);
    EXPECT_EQ(playerShifts, 2 * 4);  // the launch and the three taps after "GO"
    EXPECT_NE(std::find(storeKeys.begin(), storeKeys.end(), "GameSettings#gamesCount"), storeKeys.end());
    EXPECT_NE(std::find(storeKeys.begin(), storeKeys.end(), "GameSettings#goldCount"), storeKeys.end());
}

TEST(SimGamesTest, AnInputThatNeverRevsIsGivenUp) {
    StoreFile store;
    GameRunOptions options;
    options.storePath = store.path();
    options.input = InputScript::Parse("", "empty");
    const auto results = Play(options, 1);
    EXPECT_FALSE(results[0].finished);
    EXPECT_EQ(engine::DevicePreferences().GetInt("GameSettings#gamesCount"), 0);
    EXPECT_EQ(engine::DevicePreferences().GetInt("GameSettings#goldCount"), 0);
}

TEST(SimGamesTest, APressAtTimeZeroIsAppliedOnceTheControlExists) {
    // The first press falls due before the race has started; it waits for the HUD's control and the
    // player's car. (The car's idle revving, which starts with the car, takes the gas back from a
    // press in that very frame, so the finger lifts and lands again.) Then the engine revs, the
    // countdown runs and the race ends, held in first gear all the way.
    StoreFile store;
    PastTheTutorial(store);
    GameRunOptions options;
    options.storePath = store.path();
    options.input = InputScript::Parse("0 press\n0.1 release\n0.2 press\n", "held from the start");
    const auto results = Play(options, 1);
    ASSERT_TRUE(results[0].finished);
    ASSERT_EQ(results[0].shiftGrades.size(), 1u);  // the launch only
    EXPECT_EQ(engine::DevicePreferences().GetInt("GameSettings#gamesCount"), 2);
}

TEST(SimGamesTest, TheDefaultStoreIsAlwaysFresh) {
    // Folders a crashed earlier run of this process id could have left, holding old progress (each
    // test runs in a process of its own, whose first runs would have taken these).
    std::vector<std::filesystem::path> leftOvers;
    for (int i = 0; i < 3; ++i) {
        leftOvers.push_back(std::filesystem::temp_directory_path() /
                            ("dragrace-sim-" + std::to_string(::getpid()) + "-" + std::to_string(i)));
        std::filesystem::remove_all(leftOvers.back());
        engine::PreferenceStore(leftOvers.back() / "prefs.sqlite").SetInt("GameSettings#goldCount", 99999);
    }
    std::filesystem::path used;
    std::vector<RaceResult> results;
    {
        engine::CaptureLogSink quiet;
        GameRun run({});
        used = run.storePath();
        results.push_back(run.RunRace());
    }
    for (const auto& folder : leftOvers) {
        EXPECT_NE(used.parent_path(), folder);
        std::filesystem::remove_all(folder);
    }
    ASSERT_TRUE(results[0].finished);
    EXPECT_EQ(results[0].gold, results[0].reward);              // nothing carried over
    EXPECT_FALSE(std::filesystem::exists(used.parent_path()));  // and nothing left behind
}

TEST(InputScriptTest, BadLinesNameTheFileAndLine) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"1.0 presss\n", "rec:1: unknown action \"presss\""},
        {"# comment\n\nabc press\n", "rec:3: bad time \"abc\""},
        {"2.0\n", "rec:1: missing the action"},
        {"-1 press\n", "rec:1: bad time \"-1\""},
    };
    for (const auto& c : cases) {
        try {
            InputScript::Parse(c.text, "rec");
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
    const InputScript script = InputScript::Parse("2.5 release\n1.0 press\n", "rec");
    ASSERT_EQ(script.events().size(), 2u);
    EXPECT_EQ(script.events()[0].time, 1.0);  // applied in time order
    EXPECT_EQ(script.events()[0].kind, InputScript::Kind::Press);
}

}  // namespace
}  // namespace host::sim
