// Whole games played through the screens by the sim: the first race's tutorial, upgrades bought by
// clicking the garage's buttons, the rewarded ad, and scripts that click and tap. Checked by what the
// store holds afterwards and by the screens' events in the event log.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/prefs/DevicePreferences.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/services/Device.h"
#include "game/ui/UpgradeButtonsView.h"
#include "host/sim/GameRun.h"
#include "host/sim/InputScript.h"
#include "tests/support/StoreFile.h"

namespace host::sim {
namespace {

using engine::testing::StoreFile;

struct Played {
    std::vector<RaceResult> results;
    nlohmann::json events;
};

Played Play(GameRunOptions options, int races) {
    engine::CaptureLogSink quiet;
    options.recordEvents = true;
    GameRun run(std::move(options));
    Played played;
    for (int i = 0; i < races; ++i) {
        played.results.push_back(run.RunRace());
    }
    played.events = nlohmann::json::parse(run.events().Text());
    return played;
}

// The events of one kind, each with the index of the race it belongs to.
std::vector<std::pair<int, nlohmann::json>> OfType(const nlohmann::json& events, const std::string& type) {
    std::vector<std::pair<int, nlohmann::json>> found;
    int race = 0;
    for (const auto& event : events) {
        if (event.at("type") == "race") {
            race = event.at("index");
        } else if (event.at("type") == type) {
            found.emplace_back(race, event);
        }
    }
    return found;
}

TEST(SimScreensTest, AFreshProfilePassesTheTutorialThenBuysWhatItsClicksBoughtOverThirtyRaces) {
    StoreFile store;
    GameRunOptions options;
    options.storePath = store.path();
    options.seed = 5;
    options.autoUpgrade = true;
    const Played played = Play(options, 31);

    for (const RaceResult& race : played.results) {
        ASSERT_TRUE(race.finished) << "race " << race.index;
    }
    // The tutorial, in the first race only, lesson by lesson; the game froze for it and came back.
    std::vector<std::string> phases;
    for (const auto& [race, event] : OfType(played.events, "tutorial")) {
        EXPECT_EQ(race, 1);
        phases.push_back(event.at("phase"));
    }
    ASSERT_GE(phases.size(), 4u);
    EXPECT_EQ(phases.front(), "hold");
    EXPECT_EQ(phases[1], "countdown");
    EXPECT_EQ(phases.back(), "done");
    EXPECT_NE(std::find(phases.begin(), phases.end(), "shift"), phases.end());
    const auto scales = OfType(played.events, "timescale");
    ASSERT_GE(scales.size(), 2u);
    EXPECT_EQ(scales.front().second.at("value"), 0);
    EXPECT_EQ(scales.back().second.at("value"), 1);

    // Every race was started and left by a click.
    std::map<std::string, int> clicks;
    // What each upgrade click cost: the base price times the level it bought.
    const std::map<std::string, int> basePrice = {
        {"SpeedButton", game::UpgradeButtonsView::kDefaultSpeedCost},
        {"NitroButton", game::UpgradeButtonsView::kDefaultNitroCost},
        {"EngineButton", game::UpgradeButtonsView::kDefaultEngineCost}};
    int spent = 0;
    for (const auto& [race, event] : OfType(played.events, "click")) {
        const std::string button = event.at("button");
        if (basePrice.count(button) != 0) {
            spent += basePrice.at(button) * (clicks[button] + 1);
        }
        ++clicks[button];
    }
    EXPECT_EQ(clicks["StartButton"], 31);
    EXPECT_EQ(clicks["ContinueButton"], 31);
    int bought = 0;
    int rewards = 0;
    for (const RaceResult& race : played.results) {
        bought += race.upgrade.empty() ? 0 : 1;
        rewards += race.reward;
    }
    EXPECT_EQ(clicks["SpeedButton"] + clicks["NitroButton"] + clicks["EngineButton"], bought);
    ASSERT_GE(bought, 10) << "thirty races pay for a car level of ten";

    // The store holds what the clicks bought, and the gold that is left of the rewards.
    engine::PreferenceStore& prefs = engine::DevicePreferences();
    EXPECT_EQ(prefs.GetInt("GameSettings#accelerationUpgradesCount"), clicks["SpeedButton"]);
    EXPECT_EQ(prefs.GetInt("GameSettings#nitroUpgradesCount"), clicks["NitroButton"]);
    EXPECT_EQ(prefs.GetInt("GameSettings#engineUpgradesCount"), clicks["EngineButton"]);
    EXPECT_EQ(prefs.GetInt("GameSettings#goldCount"), rewards - spent);
    EXPECT_EQ(played.results.back().gold, rewards - spent);
    EXPECT_EQ(prefs.GetInt("GameSettings#gamesCount"), 31);
    // The last gold event is the balance.
    const auto golds = OfType(played.events, "gold");
    ASSERT_FALSE(golds.empty());
    EXPECT_EQ(golds.back().second.at("value"), rewards - spent);

    // Every tenth car level opened the gift box: one box per ten levels bought, its car opened and,
    // centred by the carousel, picked.
    const auto boxes = OfType(played.events, "box");
    EXPECT_EQ(static_cast<int>(boxes.size()), bought / 10);
    ASSERT_FALSE(boxes.empty());
    const std::string opened = prefs.GetString("GameSettings#opened_cars");
    for (const auto& [race, event] : boxes) {
        const int car = event.at("car");
        EXPECT_NE((";" + opened + ";").find(";" + std::to_string(car) + ";"), std::string::npos) << opened;
    }
    EXPECT_EQ(prefs.GetInt("GameSettings#pickedCarId"), boxes.back().second.at("car").get<int>());

    // The screens as the player saw them: the main menu and the garage, the HUD, the result screen.
    const auto screens = OfType(played.events, "screen");
    ASSERT_GE(screens.size(), 5u);
    EXPECT_EQ(screens.front().second.at("active"), true);
    int resultShown = 0;
    for (const auto& [race, event] : screens) {
        resultShown += event.at("name") == "GameOver" && event.at("active") == true ? 1 : 0;
    }
    EXPECT_EQ(resultShown, 31);
}

TEST(SimScreensTest, WatchingTheAdPaysTheRewardFiveTimes) {
    StoreFile store;
    GameRunOptions options;
    options.storePath = store.path();
    options.watchAds = true;
    const Played played = Play(options, 2);
    std::vector<std::string> ads;
    for (const auto& [race, event] : OfType(played.events, "ad")) {
        ads.push_back(event.at("what"));
    }
    // Each race: the ad loaded during the race, shown and rewarded at game over; closing it starts the
    // next one, which loads during the next race.
    const std::vector<std::string> expected = {"load", "show", "reward", "load", "show", "reward"};
    EXPECT_EQ(ads, expected);
    int gold = 0;
    for (const RaceResult& race : played.results) {
        ASSERT_TRUE(race.finished);
        gold += 5 * race.reward;
        EXPECT_EQ(race.gold, gold) << "race " << race.index;
    }
    EXPECT_EQ(engine::DevicePreferences().GetInt("GameSettings#goldCount"), gold);
}

TEST(SimScreensTest, WithoutANetworkTheAdNeverLoadsAndTheRaceIsContinued) {
    engine::ResetDevice();
    engine::Device().ads.settings().failLoads = true;
    StoreFile store;
    GameRunOptions options;
    options.storePath = store.path();
    options.watchAds = true;
    const Played played = Play(options, 2);
    engine::ResetDevice();
    std::vector<std::string> ads;
    for (const auto& [race, event] : OfType(played.events, "ad")) {
        ads.push_back(event.at("what"));
    }
    // A failed load is not retried: nothing more is shown, the reward button stays greyed.
    EXPECT_EQ(ads, std::vector<std::string>{"fail"});
    std::vector<std::string> clicks;
    for (const auto& [race, event] : OfType(played.events, "click")) {
        clicks.push_back(event.at("button"));
    }
    const std::vector<std::string> expected = {"StartButton", "ContinueButton", "StartButton",
                                               "ContinueButton"};
    EXPECT_EQ(clicks, expected);
    EXPECT_EQ(played.results.back().gold, played.results[0].reward + played.results[1].reward);
}

TEST(SimScreensTest, AScriptClicksAndTapsTheScreens) {
    StoreFile store;
    GameRunOptions options;
    options.storePath = store.path();
    // It starts the race itself, holds the tutorial's lesson, then shifts by tapping the HUD's control
    // at its place on the reference screen (bottom right, 560 x 420 at 40 from the corner); a tap on
    // empty screen does nothing.
    std::string text = "0.3 click StartButton\n0.5 press\n5.5 tap 960 900\n";
    for (int i = 0; i < 60; ++i) {
        text += std::to_string(5.6 + 0.3 * i) + " tap 1600 250\n";
    }
    options.input = InputScript::Parse(text, "taps");
    const Played played = Play(options, 1);
    const RaceResult& race = played.results.front();
    ASSERT_TRUE(race.finished);
    EXPECT_GE(race.shiftGrades.size(), 4u) << "the taps shifted";
    const auto clicks = OfType(played.events, "click");
    ASSERT_GE(clicks.size(), 1u);
    EXPECT_EQ(clicks.front().second.at("button"), "StartButton");
    // Started by the script's own click, at its time.
    const auto& events = played.events;
    double startTime = -1.0;
    for (const auto& event : events) {
        if (event.at("type") == "state" && event.at("to") == "Starting") {
            startTime = event.at("t");
            break;
        }
    }
    EXPECT_NEAR(startTime - clicks.front().second.at("t").get<double>(), 0.0, 1e-9);
}

TEST(SimScreensTest, AScriptWatchesTheAdOnTheResultScreenAfterItsLastTaps) {
    StoreFile store;
    GameRunOptions options;
    options.storePath = store.path();
    // Taps that outlast the race (the control is gone by then) hold up nothing; the result screen
    // waits for the script's own click on the ad's button, and the ad pays the rest of five times.
    std::string text = "0.5 press\n";
    for (int i = 0; i < 120; ++i) {
        text += std::to_string(5.0 + 0.3 * i) + (i % 2 == 0 ? " press\n" : " release\n");
    }
    text += "45 click RewardButton\n";
    options.input = InputScript::Parse(text, "ad script");
    const Played played = Play(options, 1);
    const RaceResult& race = played.results.front();
    ASSERT_TRUE(race.finished);
    EXPECT_EQ(race.gold, 5 * race.reward);
    std::vector<std::string> clicks;
    for (const auto& [index, event] : OfType(played.events, "click")) {
        clicks.push_back(event.at("button"));
    }
    EXPECT_EQ(clicks, (std::vector<std::string>{"StartButton", "RewardButton"}));
}

TEST(SimScreensTest, AClickOnAButtonNoScreenHasNamesTheScriptLine) {
    StoreFile store;
    GameRunOptions options;
    options.storePath = store.path();
    options.input = InputScript::Parse("0.5 press\n# the garage\n1 click GoldenButton\n", "script.txt");
    engine::CaptureLogSink quiet;
    GameRun run(std::move(options));
    try {
        run.RunRace();
        ADD_FAILURE() << "played a script with an unknown button";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "script.txt:3: no button named \"GoldenButton\" on the screens");
    }
}

}  // namespace
}  // namespace host::sim
