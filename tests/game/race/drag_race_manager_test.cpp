/*
 * Runs whole races through DragRaceManager inside a RaceFixture and checks what the manager
 * announces, stores and shows. A test fills the options, builds the fixture, calls StartRace and
 * then steps frames until a state or text appears. The order is fixed: a rev starts the countdown,
 * "GO" enables the engines, the player's finish leads to PlayerFinished, and game over follows two
 * seconds later with places, reward and saved results. Tests that depend on stored progress write
 * it through prepareStore, so that it is in place when the race is built.
 */
#include "game/race/DragRaceManager.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/prefs/DevicePreferences.h"
#include "engine/ui/Text.h"
#include "game/presentation/CarView.h"
#include "game/progress/CarData.h"
#include "game/progress/CarInfo.h"
#include "game/progress/GameSettings.h"
#include "game/progress/Player.h"
#include "game/race/CarEngine.h"
#include "game/race/CarPlayer.h"
#include "game/race/RaceCarInfo.h"
#include "game/ui/GameOverView.h"
#include "game/ui/HUDView.h"
#include "tests/game/race/RaceFixture.h"

namespace game {
namespace {

using RaceState = DragRaceManager::RaceState;
using test::RaceFixture;
using test::RaceFixtureOptions;

// Lanes count from 0, so Lanes(4, 3) puts the player on the last of four lanes.
RaceFixtureOptions Lanes(int lanes, int playerLane) {
    RaceFixtureOptions options;
    options.lanes = lanes;
    options.playerLane = playerLane;
    return options;
}

// Records what the manager announces.
struct Recorder {
    // The subscriptions hold this object's address, so a Recorder must not be copied or moved. It
    // has to exist before StartRace if the Starting state is to be recorded.
    explicit Recorder(DragRaceManager& manager) : manager_(manager) {
        manager.m_raceState.m_onStateChange.Subscribe({this, &Recorder::OnState});
        manager.m_onHudText.Subscribe({this, &Recorder::OnText});
        manager.m_onCarFinished.Subscribe({this, &Recorder::OnFinished});
    }
    // Uses the manager once more, so a Recorder is declared after its fixture and is destroyed
    // before it.
    ~Recorder() {
        manager_.m_raceState.m_onStateChange.Unscribe({this, &Recorder::OnState});
        manager_.m_onHudText.Unscribe({this, &Recorder::OnText});
        manager_.m_onCarFinished.Unscribe({this, &Recorder::OnFinished});
    }
    void OnState(RaceState, RaceState to) { states.push_back(to); }
    // The manager's clock is read as the text arrives, which lets the countdown test measure the
    // gap between two texts.
    void OnText(const std::string& text, engine::Color) { texts.push_back({text, manager_.time().time()}); }
    // The id equals the lane, so the list reads as lanes in finishing order.
    void OnFinished(RaceCarInfo* car) { finished.push_back(car->m_id); }

    struct Text {
        std::string text;
        float time;
    };
    DragRaceManager& manager_;
    std::vector<RaceState> states;
    std::vector<Text> texts;
    std::vector<int> finished;
};

TEST(DragRaceManagerLaneSoundsTest, OnlyThePlayersLaneAndTheTwoBelowItPlay) {
    struct Case {
        int lane, playerLane;
        bool enabled;
        float volume;
    };
    const Case cases[] = {
        // Player on lane 1 of four: lane 0 at the near-2 volume, lanes 2 and 3 silent.
        {0, 1, true, 0.2f},
        {1, 1, true, 1.0f},
        {2, 1, false, 1.0f},
        {3, 1, false, 1.0f},
        // Player on lane 3: lane 1 at 0.5, lane 2 at 0.2, lane 0 silent.
        {0, 3, false, 1.0f},
        {1, 3, true, 0.5f},
        {2, 3, true, 0.2f},
        {3, 3, true, 1.0f},
    };
    for (const Case& c : cases) {
        // The third argument is the volume of the lane two below the player and the fourth that of
        // the lane directly below. For a player on lane 3 that gives lane 1 the 0.5 and lane 2 the
        // 0.2. A lane switched off by its distance still reports a scale of 1.
        const auto sounds = DragRaceManager::GetLaneSounds(c.lane, c.playerLane, 0.5f, 0.2f);
        EXPECT_EQ(sounds.enabled, c.enabled) << "lane " << c.lane << " player " << c.playerLane;
        EXPECT_FLOAT_EQ(sounds.volumeScale, c.volume) << "lane " << c.lane << " player " << c.playerLane;
    }
    // A near volume below 0.001 silences its lane.
    EXPECT_FALSE(DragRaceManager::GetLaneSounds(2, 3, 0.5f, 0.0f).enabled);
}

TEST(DragRaceManagerTest, StartRacePlacesThePlayerAndDistinctOpponents) {
    RaceFixture race(Lanes(4, 3));
    race.StartRace();
    ASSERT_EQ(race.manager->m_raceCars().size(), 4u);
    std::vector<int> ids;
    for (int lane = 0; lane < 4; ++lane) {
        RaceCarInfo& car = race.Car(lane);
        EXPECT_EQ(car.m_id, lane);
        EXPECT_EQ(car.m_isPlayer, lane == 3);
        // A car without a finish time holds -1; the whole-race test expects the player's time to
        // be above 0 after the finish.
        EXPECT_EQ(car.m_raceTime, -1.0f);
        EXPECT_EQ(car.gameObject().layer(), 8);
        EXPECT_EQ(car.GetComponent<CarPlayer>() != nullptr, lane == 3);
        ids.push_back(car.GetComponent<CarData>()->m_carSettings->m_id);
        // Half a turn about y points the cars down -z, the way they drive; tests below put a car
        // over the line by moving it to z = -100.
        EXPECT_FLOAT_EQ(car.transform().eulerAngles().y, 180.0f);
    }
    // Has to come before the sort, which breaks the link between index and lane.
    EXPECT_EQ(ids[3], GameSettings::m_Instance().m_pickedCarId.m_value);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
    EXPECT_EQ(race.manager->m_playerCar(), &race.Car(3).gameObject());
    EXPECT_TRUE(race.manager->m_playerCar()->CompareTag("Player"));
    EXPECT_EQ(race.cameraTargetMain->transform().parent(), &race.Car(3).transform());
    EXPECT_TRUE(race.manager->m_carsContainer()->activeSelf());
    EXPECT_EQ(race.manager->m_raceState.m_curState(), RaceState::Starting);
    // Every engine is stopped until "GO"; the opponents share one set of parameters.
    for (int lane = 0; lane < 4; ++lane) {
        EXPECT_FALSE(race.Car(lane).m_carEngine->m_engineEnabled());
    }
    // These compare pointers, not values: the opponents refer to one and the same object, so a
    // change to it would reach all of them, while the player's engine has its own.
    EXPECT_EQ(race.Car(0).m_carEngine->m_carEngineData(), race.Car(1).m_carEngine->m_carEngineData());
    EXPECT_NE(race.Car(0).m_carEngine->m_carEngineData(), race.PlayerEngine().m_carEngineData());
    // Sounds: lanes 1 and 2 at the near volumes, lane 0 silent; the neighbours are the adjacent lanes.
    EXPECT_FALSE(race.View(0).m_soundsEnabled());
    EXPECT_FLOAT_EQ(race.View(1).m_soundsVolumeScale(), 0.5f);
    EXPECT_FLOAT_EQ(race.View(2).m_soundsVolumeScale(), 0.2f);
    EXPECT_TRUE(race.View(3).m_soundsEnabled());
    EXPECT_FALSE(race.View(3).m_isEnemyCar());
    // Left is the next higher lane number and right the next lower one, and an outer lane has
    // nullptr on its open side.
    EXPECT_EQ(race.View(1).m_leftCarView(), &race.View(2));
    EXPECT_EQ(race.View(1).m_rightCarView(), &race.View(0));
    EXPECT_EQ(race.View(3).m_leftCarView(), nullptr);
    EXPECT_EQ(race.View(0).m_rightCarView(), nullptr);
}

TEST(DragRaceManagerTest, CountdownWaitsForTheRevThenCountsOneSecondApart) {
    RaceFixture race(Lanes(4, 3));
    Recorder recorder(*race.manager);
    race.StartRace();
    race.Frames(120);  // a flat gauge: nothing happens
    EXPECT_TRUE(recorder.texts.empty());
    EXPECT_EQ(race.manager->m_countdownState.m_curState(), DragRaceManager::CountdownState::Waiting);

    // The gas stays pressed for the rest of the test, so the gauge rises steadily from 0 and
    // passes 0.55 on the way up.
    race.Player().PushGas();
    // The countdown starts in the frame the gauge passes 0.55 after having risen.
    ASSERT_TRUE(race.StepUntil([&] { return !recorder.texts.empty(); }));
    // The upper bound shows that the countdown began as the threshold was passed and not some time
    // later.
    EXPECT_GT(race.PlayerEngine().m_transmissionValue(), 0.55f);
    EXPECT_LT(race.PlayerEngine().m_transmissionValue(), 0.65f);
    EXPECT_EQ(race.manager->m_countdownState.m_curState(), DragRaceManager::CountdownState::Started);
    ASSERT_TRUE(race.StepUntil([&] { return race.manager->m_raceState.m_curState() == RaceState::Racing; }));
    ASSERT_EQ(recorder.texts.size(), 4u);
    const char* expected[] = {"3", "2", "1", "GO"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(recorder.texts[static_cast<std::size_t>(i)].text, expected[i]);
        if (i > 0) {
            // The tolerance is one and a half frames, 0.025 s, because a text can appear only on a
            // frame and not exactly on the second.
            EXPECT_NEAR(recorder.texts[static_cast<std::size_t>(i)].time -
                            recorder.texts[static_cast<std::size_t>(i - 1)].time,
                        1.0f, 1.5f / 60.0f);
        }
    }
    EXPECT_EQ(race.hud->_dragRaceSphetophor->text(), "GO");
    // "GO" enabled every engine, each launched into gear 1, and the race clock started.
    for (int lane = 0; lane < 4; ++lane) {
        EXPECT_TRUE(race.Car(lane).m_carEngine->m_engineEnabled());
        EXPECT_EQ(race.Car(lane).m_carEngine->m_transmission(), 1);
    }
    // Exactly 0 because StepUntil stopped in the frame that entered Racing; the 30 frames after it
    // add 30 / 60 = 0.5 s.
    EXPECT_EQ(race.manager->GetRaceTime(), 0.0f);
    race.Frames(30);
    EXPECT_NEAR(race.manager->GetRaceTime(), 0.5f, 1e-3f);
    EXPECT_EQ(race.hud->_timeText->text(), "0.50");
}

TEST(DragRaceManagerTest, CountdownNeedsARiseToAtLeastOneTenth) {
    RaceFixture race(Lanes(4, 3));
    Recorder recorder(*race.manager);
    race.StartRace();
    // Held high but never rising (the released gas lets it sag), then a rise that stays below 0.1.
    const auto hold = [&](float gauge, int frames) {
        for (int i = 0; i < frames; ++i) {
            // Set again before each frame, because the gas is not pressed and the gauge would
            // otherwise sink during a long hold.
            race.PlayerEngine().SetCurrentTractionRatio(gauge);
            race.Frames(1);
        }
    };
    // The first frame after StartRace already sees 0.7, so no frame has run at a lower reading and
    // there is no rise to count. The later step from 0.05 to 0.09 is a rise, but it ends below
    // 0.1.
    hold(0.7f, 30);
    hold(0.05f, 5);
    hold(0.09f, 30);
    EXPECT_TRUE(recorder.texts.empty());
    // A rise to 0.1 or more while above 0.55 starts it at once.
    hold(0.7f, 1);
    ASSERT_EQ(recorder.texts.size(), 1u);
    EXPECT_EQ(recorder.texts[0].text, "3");
}

TEST(DragRaceManagerTest, DifficultyScalesTheOpponentsBetweenItsValueAndThePlayersLevels) {
    for (const float difficulty : {1.0f, 0.0f}) {
        SCOPED_TRACE(difficulty);
        RaceFixtureOptions options = Lanes(4, 3);
        // Both keys carry the same value, so the curve is flat and the result does not depend on
        // the point at which the manager reads it.
        options.aiConfig.m_difficultCurve = engine::KeyframeCurve::Linear(0.0f, difficulty, 1.0f, difficulty);
        options.prepareStore = [] {
            // This count sets the speed level, which moves the gear powers, while the engine count
            // on the next line moves the gear accelerations. Swapping the two would put the
            // accelerations halfway and the powers at their high values.
            engine::DevicePreferences().SetInt("GameSettings#accelerationUpgradesCount", 25);
            engine::DevicePreferences().SetInt("GameSettings#engineUpgradesCount", 50);
            engine::DevicePreferences().SetInt("GameSettings#nitroUpgradesCount", 10);
        };
        RaceFixture race(options);
        race.StartRace();
        const CarEngineByLevel& player = *race.PlayerEngine().m_carEngineData();
        const CarEngineByLevel& enemy = *race.Car(0).m_carEngine->m_carEngineData();
        // Worked by hand from the fixture's engines (high = twice low, scales 1): speed level 25/50
        // puts the powers halfway, engine level 50/50 takes the high rates.
        const std::vector<float> lowPower = {4.0f, 8.0f, 12.0f, 15.0f};
        // The first power goes from 4 to 8 and is 6 at one half; the last goes from 15 to 30 and
        // is 22.5.
        const std::vector<float> playerPower = {6.0f, 12.0f, 18.0f, 22.5f};
        const std::vector<float> playerAcceleration = {6.0f, 8.0f, 6.0f, 4.0f};
        ASSERT_EQ(player.m_gearPower().size(), 4u);
        for (std::size_t gear = 0; gear < 4; ++gear) {
            EXPECT_FLOAT_EQ(player.m_gearPower()[gear], playerPower[gear]);
            EXPECT_FLOAT_EQ(player.m_gearAcceleration()[gear], playerAcceleration[gear]);
            if (difficulty == 1.0f) {
                EXPECT_FLOAT_EQ(enemy.m_gearPower()[gear], playerPower[gear]);
                EXPECT_FLOAT_EQ(enemy.m_gearAcceleration()[gear], playerAcceleration[gear]);
            } else {
                // With the curve at 0 the opponents' level is held to a range and not to a value:
                // the first power has to lie between the low 4 and the player's 6.
                EXPECT_GE(enemy.m_gearPower()[gear], lowPower[gear]);
                EXPECT_LE(enemy.m_gearPower()[gear], playerPower[gear]);
            }
        }
    }
}

TEST(DragRaceManagerTest, BuyingAnUpgradeRestartsTheDifficultyClock) {
    RaceFixtureOptions options;
    options.prepareStore = [] { engine::DevicePreferences().SetInt("GameSettings#gamesCount", 7); };
    RaceFixture race(options);
    CarInfo& carInfo = race.project->Resolve<CarInfo>();
    // Called with an argument, the accessor sets the level. Raising it makes the manager copy the
    // games count, 7, into the upgrade index, both in memory and in the store.
    carInfo.m_nitroUpgrade(carInfo.m_nitroUpgrade() + 1);
    EXPECT_EQ(GameSettings::m_Instance().m_upgradeGameIndex.m_value, 7);
    EXPECT_EQ(engine::DevicePreferences().GetInt("GameSettings#upgradeGameIndex"), 7);
    // The car info outlives the race scene: a manager that is gone restarts nothing.
    engine::Destroy(race.manager->gameObject());
    // Lets the destroyed manager end before the next purchase is made.
    race.Frames(1);
    // The count moves on to 9 so that a restart would be visible: a listener still at work would
    // turn the index from 7 into 9.
    GameSettings::m_Instance().m_gamesCount.SetAndSave(9);
    carInfo.m_speedUpgrade(carInfo.m_speedUpgrade() + 1);
    EXPECT_EQ(GameSettings::m_Instance().m_upgradeGameIndex.m_value, 7);
}

TEST(DragRaceManagerTest, AnOldManagerThatEndsAfterANewOneWokeLeavesTheNewOneFollowingTheLevels) {
    RaceFixtureOptions options;
    options.prepareStore = [] { engine::DevicePreferences().SetInt("GameSettings#gamesCount", 7); };
    RaceFixture race(options);
    engine::CaptureLogSink quiet;
    CarInfo& carInfo = race.project->Resolve<CarInfo>();
    // The next race's manager wakes while the old one still lives, as an additive load would have it.
    race.sceneContainer->AddComponent<DragRaceManager>(race.scene->CreateObject("NextDragRaceManager"));
    // The new manager is already listening to the car info when the old one ends. If the old one's
    // clean-up took the new one's subscription with it, the purchase below would leave the index
    // at something other than 9.
    engine::Destroy(race.manager->gameObject());
    race.Frames(1);
    GameSettings::m_Instance().m_gamesCount.SetAndSave(9);
    carInfo.m_nitroUpgrade(carInfo.m_nitroUpgrade() + 1);
    EXPECT_EQ(GameSettings::m_Instance().m_upgradeGameIndex.m_value, 9);
    EXPECT_EQ(engine::DevicePreferences().GetInt("GameSettings#upgradeGameIndex"), 9);
}

// Drives the player's car over the line with perfect revs; the opponents drive themselves.
void RaceToTheFinish(RaceFixture& race) {
    // A failed ASSERT ends this helper but not the test that called it, so checks after the call
    // still run.
    race.RevUntilCountdown();
    ASSERT_TRUE(race.StepUntil([&] { return race.manager->m_raceState.m_curState() == RaceState::Racing; }));
    ASSERT_TRUE(race.StepUntil([&] { return race.Car(race.options.playerLane).m_isFinished; }));
}

TEST(DragRaceManagerTest, AWholeRaceEndsInTheResultScreen) {
    RaceFixture race(Lanes(4, 3));
    Recorder recorder(*race.manager);
    race.StartRace();
    RaceToTheFinish(race);
    RaceCarInfo& player = race.Car(3);
    EXPECT_EQ(race.manager->m_raceState.m_curState(), RaceState::PlayerFinished);
    EXPECT_GT(player.m_raceTime, 0.0f);
    EXPECT_EQ(race.hud->_timeText->text(), fmt::format("{:.2f}", player.m_raceTime));
    EXPECT_FALSE(race.PlayerEngine().m_engineEnabled());
    EXPECT_TRUE(race.manager->m_isSlowmotion());
    const float finishedAt = race.Now();

    ASSERT_TRUE(
        race.StepUntil([&] { return race.manager->m_raceState.m_curState() == RaceState::GameOver; }));
    // The wait between the player's finish and game over is two seconds, again within one and a
    // half frames.
    EXPECT_NEAR(race.Now() - finishedAt, 2.0f, 1.5f / 60.0f);
    const std::vector<RaceState> expected = {RaceState::Starting, RaceState::Racing,
                                             RaceState::PlayerFinished, RaceState::GameOver};
    // Starting is in the list because the recorder subscribed before StartRace. Comparing whole
    // lists also rules out a state announced twice.
    EXPECT_EQ(recorder.states, expected);
    // Four places, the missing ones filled in behind the last finisher.
    const auto& finished = race.manager->m_finishedCars();
    ASSERT_EQ(finished.size(), 4u);
    for (std::size_t i = 1; i < finished.size(); ++i) {
        EXPECT_GE(finished[i]->m_raceTime, finished[i - 1]->m_raceTime);
    }
    // Filled-in cars are announced too, so four announcements are expected even when fewer cars
    // drove over the line.
    EXPECT_EQ(recorder.finished.size(), 4u);
    const int place = race.manager->m_playerPlace();
    // The opponents drive themselves, so the player's place is not known in advance. The place
    // counts from 1, and these bounds guard the two lookups at place - 1 below.
    ASSERT_GE(place, 1);
    ASSERT_LE(place, 4);
    EXPECT_EQ(finished[static_cast<std::size_t>(place - 1)], &player);
    // Award 500 / place + 30 x (level 0 + 1), rounded: 530, 280, 196.67 -> 197, 155.
    const int rewards[] = {530, 280, 197, 155};
    EXPECT_EQ(race.manager->m_reward(), rewards[place - 1]);
    EXPECT_EQ(race.gameOver->m_reward(), race.manager->m_reward());
    EXPECT_EQ(race.gameOver->_raceTimeText->text(), fmt::format("{:.2f}", player.m_raceTime));
    EXPECT_TRUE(race.gameOver->gameObject().activeSelf());
    EXPECT_FALSE(race.hud->gameObject().activeSelf());
    for (int lane = 0; lane < 4; ++lane) {
        EXPECT_FALSE(race.Car(lane).m_carEngine->m_engineEnabled());
    }
    // The record, the games count and the learned shift table are stored.
    const auto& store = engine::DevicePreferences();
    EXPECT_EQ(store.GetInt("GameSettings#gamesCount"), 1);
    EXPECT_FLOAT_EQ(store.GetFloat("GameSettings#timeRecord"), player.m_raceTime);
    EXPECT_FALSE(store.GetString("GameSettings#transmissionUpRarities").empty());
    // Game over freezes the manager's frame step.
    race.Frames(10);
    EXPECT_EQ(race.manager->m_raceState.m_curState(), RaceState::GameOver);
}

TEST(DragRaceManagerTest, GameOverSavesTheRaceAndPaysTheBaseRewardInOneCommit) {
    RaceFixtureOptions options;
    options.installPlayer = true;
    options.prepareStore = [] { engine::DevicePreferences().SetInt("GameSettings#goldCount", 100); };
    RaceFixture race(options);
    auto& player = race.project->Resolve<Player>();
    ASSERT_EQ(player.m_goldCount(), 100);
    auto& store = engine::DevicePreferences();
    const auto disk = [&] {
        // Opens a second, read-only store on the same file, so it reads what has been committed
        // and not the values the live store still holds in memory.
        const engine::PreferenceStore reader(store.path(), engine::PreferenceStore::OpenMode::ReadOnly);
        return std::pair(reader.GetInt("GameSettings#gamesCount"), reader.GetInt("GameSettings#goldCount"));
    };
    race.StartRace();
    RaceToTheFinish(race);
    // Taken after the player's finish and before game over, so that the writes seen below belong
    // to the game over alone.
    const auto before = disk();
    // Every write of the game over, as it is made: what is on disk then is still the state before.
    std::vector<std::pair<int, int>> seenOnDisk;
    const auto observer =
        store.AddWriteObserver([&](const engine::PreferenceStore::Write&) { seenOnDisk.push_back(disk()); });
    ASSERT_TRUE(
        race.StepUntil([&] { return race.manager->m_raceState.m_curState() == RaceState::GameOver; }));
    // The observer refers to locals of this test by reference, so it is removed before they go out
    // of scope.
    store.RemoveWriteObserver(observer);
    // Without a minimum count the loop below would pass on an empty list and prove nothing.
    ASSERT_GE(seenOnDisk.size(), 3u);  // the games count, the gold, the shift table (and maybe the record)
    for (const auto& seen : seenOnDisk) {
        EXPECT_EQ(seen, before);
    }
    const int reward = race.manager->m_reward();
    ASSERT_GT(reward, 0);
    EXPECT_EQ(player.m_goldCount(), 100 + reward);
    // The games count and the gold reach the disk together: for a first place with a reward of 530
    // the pair would be 1 and 630.
    EXPECT_EQ(disk(), std::pair(1, 100 + reward));
    // The ad on the result screen adds the rest of the fivefold reward.
    EXPECT_EQ(race.gameOver->m_adBonus(), 4 * reward);
}

TEST(DragRaceManagerTest, TheRecordIsTheBestTime) {
    struct Case {
        float stored;
        bool replaced;
    };
    // No record yet, a slower record, a faster record.
    for (const Case c : {Case{0.0f, true}, Case{999.0f, true}, Case{0.5f, false}}) {
        SCOPED_TRACE(c.stored);
        RaceFixtureOptions options;
        // Captures the loop's case by reference, which holds because the fixture is built and used
        // within the same pass.
        options.prepareStore = [&] {
            engine::DevicePreferences().SetFloat("GameSettings#timeRecord", c.stored);
        };
        RaceFixture race(options);
        race.StartRace();
        RaceToTheFinish(race);
        ASSERT_TRUE(
            race.StepUntil([&] { return race.manager->m_raceState.m_curState() == RaceState::GameOver; }));
        const float time = race.Car(race.options.playerLane).m_raceTime;
        // A stored 0 means no record and is replaced by whatever time was driven. The stored 0.5
        // is faster than the race just run, so it has to survive.
        EXPECT_FLOAT_EQ(GameSettings::m_Instance().m_timeRecord.m_value, c.replaced ? time : c.stored);
    }
}

TEST(DragRaceManagerTest, MissingPlacesAreFilledInLaneOrderUpToFour) {
    struct Case {
        std::vector<int> crossing;  // lanes over the line in this order; the player is lane 3
        std::vector<int> places;    // the results after game over
        int reward;                 // 500 / place + 30, rounded
    };
    // In the first case lanes 4 and 3 cross, the free lanes in order are 0, 1, 2 and 5, and the
    // first two of them fill places three and four. The player is second there, which pays 500 / 2
    // + 30 = 280.
    const Case cases[] = {
        {{4, 3}, {4, 3, 0, 1}, 280},
        {{4, 0, 3}, {4, 0, 3, 1}, 197},           // 196.67
        {{4, 0, 1, 3}, {4, 0, 1, 3}, 155},        // four finishers: nothing to fill
        {{4, 0, 1, 2, 3}, {4, 0, 1, 2, 3}, 130},  // more than four are kept as they are
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.crossing));
        RaceFixture race(Lanes(6, 3));
        race.StartRace();
        race.RevUntilCountdown();
        ASSERT_TRUE(
            race.StepUntil([&] { return race.manager->m_raceState.m_curState() == RaceState::Racing; }));
        // Everybody who is not to cross is stopped short of the line.
        for (int lane = 0; lane < 6; ++lane) {
            if (std::find(c.crossing.begin(), c.crossing.end(), lane) == c.crossing.end()) {
                race.Car(lane).m_carEngine->SetEnabled(false);
            }
        }
        for (int lane : c.crossing) {
            // Each car gets a frame of its own, which fixes the crossing order; moved within one
            // frame, the cars would no longer cross one after another.
            race.Car(lane).transform().localPosition({0.0f, 0.0f, -100.0f});
            race.Frames(1);
        }
        // Confirms that no car outside the list crossed by itself, since that would shift all the
        // places checked below.
        ASSERT_EQ(race.manager->m_finishedCars().size(), c.crossing.size());
        ASSERT_TRUE(
            race.StepUntil([&] { return race.manager->m_raceState.m_curState() == RaceState::GameOver; }));
        const auto& finished = race.manager->m_finishedCars();
        std::vector<int> places;
        for (const RaceCarInfo* car : finished) {
            places.push_back(car->m_id);
        }
        EXPECT_EQ(places, c.places);
        // Filled-in cars come 0.1 to 0.6 s behind the car before them.
        for (std::size_t i = c.crossing.size(); i < finished.size(); ++i) {
            // The first filled-in car is measured against the last one that really crossed. With
            // four or more crossing, the loop does not run.
            const float gap = finished[i]->m_raceTime - finished[i - 1]->m_raceTime;
            EXPECT_GE(gap, 0.1f);
            EXPECT_LE(gap, 0.6f);
        }
        for (int lane = 0; lane < 6; ++lane) {
            // With six lanes some cars get no place, and those have to stay unfinished even after
            // game over.
            const bool placed = std::find(c.places.begin(), c.places.end(), lane) != c.places.end();
            EXPECT_EQ(race.Car(lane).m_isFinished, placed) << "lane " << lane;
        }
        // The index counts from 0 and the place from 1. In the last case the player has index 4
        // and so place 5, which pays 500 / 5 + 30 = 130.
        const auto player = std::find(c.places.begin(), c.places.end(), 3) - c.places.begin();
        EXPECT_EQ(race.manager->m_playerPlace(), player + 1);
        EXPECT_EQ(race.manager->m_reward(), c.reward);
    }
}

TEST(DragRaceManagerTest, FinishPictureIsSizedFromTheCamera) {
    struct Case {
        int width, height, pictureWidth, pictureHeight;
    };
    // The longer side is limited to 2048 and the other follows in proportion, with the fraction
    // dropped: 1080 x 2400 shrinks by 2048 / 2400, and 921.6 becomes 921. A camera already within
    // the limit, such as 1280 x 720, keeps its size.
    for (const Case c :
         {Case{4096, 1536, 2048, 768}, Case{1080, 2400, 921, 2048}, Case{1280, 720, 1280, 720}}) {
        RaceFixtureOptions options;
        options.cameraWidth = c.width;
        options.cameraHeight = c.height;
        RaceFixture race(options);
        race.StartRace();
        RaceToTheFinish(race);
        EXPECT_EQ(race.manager->m_finishScreenShotWidth(), c.pictureWidth);
        EXPECT_EQ(race.manager->m_finishScreenShotHeight(), c.pictureHeight);
    }
}

TEST(DragRaceManagerTest, ThePlayersFinishRestoresTheTimeScale) {
    RaceFixture race;
    race.StartRace();
    race.RevUntilCountdown();
    ASSERT_TRUE(race.StepUntil([&] { return race.manager->m_raceState.m_curState() == RaceState::Racing; }));
    race.Car(3).transform().localPosition({0.0f, 0.0f, -100.0f});
    // Set just before the frame that notices the finish, so the 1 expected afterwards comes from
    // the finish itself. It also shows that the finish is handled while the time scale is 0.
    race.engine.time().timeScale(0.0f);
    race.Frames(1);
    EXPECT_TRUE(race.Car(3).m_isFinished);
    EXPECT_EQ(race.engine.time().timeScale(), 1.0f);
}

TEST(DragRaceManagerTest, TheSecondCameraTargetFollowsTheLeadingOpponent) {
    RaceFixture race;
    race.StartRace();
    race.Frames(1);
    // Leading means the lowest z, because the cars drive toward -z. Lane 3 is further ahead at -20
    // but is passed over as the player, so the target goes to lane 1 at -5.
    race.Car(1).transform().localPosition({0.0f, 0.0f, -5.0f});
    race.Car(3).transform().localPosition({0.0f, 0.0f, -20.0f});  // the player is not an opponent
    race.Frames(1);
    EXPECT_EQ(race.cameraTargetOther->transform().parent(), &race.Car(1).transform());
    // The target sits exactly on its new parent; an offset kept from the previous parent would
    // show up here.
    EXPECT_EQ(race.cameraTargetOther->transform().localPosition(), engine::Vector3::zero());
    // A tie goes to the first of the tied cars in lane order.
    race.Car(0).transform().localPosition({0.0f, 0.0f, -8.0f});
    race.Car(2).transform().localPosition({0.0f, 0.0f, -8.0f});
    race.Frames(1);
    EXPECT_EQ(race.cameraTargetOther->transform().parent(), &race.Car(0).transform());
}

TEST(DragRaceManagerTest, ReCrossingTheFinishLineCountsOnce) {
    RaceFixture race;
    race.StartRace();
    RaceToTheFinish(race);
    const auto finished = race.manager->m_finishedCars().size();
    // Calls the handler directly with an engine whose car has already finished, as a second
    // contact with the line would.
    race.manager->OnFinishTrigger(race.PlayerEngine());
    EXPECT_EQ(race.manager->m_finishedCars().size(), finished);
}

TEST(DragRaceManagerTest, CreationAnnouncesTheManagerAndChecksTheCarsLayer) {
    struct Listener {
        void OnCreate(DragRaceManager* manager) { created.push_back(manager); }
        std::vector<DragRaceManager*> created;
    } listener;
    // The event belongs to the class and not to one manager, so a listener can subscribe before
    // any manager exists. It has to, because the announcement comes while the fixture is being
    // built.
    DragRaceManager::ON_CREATE.Subscribe({&listener, &Listener::OnCreate});
    // Lives across both fixtures below; their messages differ in wording, so each is still counted
    // once.
    engine::CaptureLogSink log;
    {
        RaceFixtureOptions options;
        options.carsLayerName = "";
        RaceFixture race(options);
        ASSERT_EQ(listener.created.size(), 1u);
        EXPECT_EQ(listener.created[0], race.manager);
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "Error: Cars Layer Name is empty"), 1);
    }
    {
        RaceFixtureOptions options;
        options.carsLayerName = "NoSuchLayer";
        RaceFixture race(options);
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "Error: Cars Layer Name (NoSuchLayer) not found"), 1);
        // The race still runs; the cars keep their layer.
        race.StartRace();
        EXPECT_EQ(race.Car(0).gameObject().layer(), 0);
    }
    // The event outlives this test while the listener is a local, so leaving it subscribed would
    // make the next manager's announcement call into a dead object.
    DragRaceManager::ON_CREATE.Unscribe({&listener, &Listener::OnCreate});
}

}  // namespace
}  // namespace game
