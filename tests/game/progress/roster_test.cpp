/*
 * Tests the car roster's id tables and the player services built over them: opening cars, the gold
 * balance, upgrade levels and the profile reset. PlayerTest::MakePlayer wires a roster into a
 * container and starts it, so the opening of golden cars has already happened when a test gets its
 * Player. The tests then change values through Player or CarInfo and compare memory with the raw
 * "GameSettings#" keys in the store. A test that presets those keys calls LoadSettings before it
 * builds the player.
 */
#include <climits>

#include "engine/di/Container.h"
#include "engine/random/Random.h"
#include "game/progress/CarInfo.h"
#include "game/progress/Player.h"
#include "tests/game/progress/ProgressFixture.h"

namespace game::testing {

using RosterTest = ProgressTest;

TEST_F(RosterTest, MapsByIdAndRange) {
    AllCars cars(Roster({3, 1, 2, 5, 4}, {5}));
    EXPECT_EQ(cars.m_allCarsById().size(), 5u);
    EXPECT_EQ(cars.m_minId(), 1);
    EXPECT_EQ(cars.m_maxId(), 5);
    // The five ids split by kind: 1 to 4 land here and 5 in the golden map, while m_allCarsById
    // holds both kinds.
    EXPECT_EQ(cars.m_carsById().size(), 4u);
    EXPECT_TRUE(cars.m_goldenCarsById().Contains(5));
    EXPECT_FALSE(cars.m_carsById().Contains(5));
    // Insertion order is kept: the first car listed comes first.
    EXPECT_EQ(cars.m_allCarsById().begin()->first, 3);
}

TEST_F(RosterTest, ALaterCarWithTheSameIdReplacesTheEarlier) {
    auto roster = Roster({1, 2, 2});
    AllCars cars(std::move(roster));
    ASSERT_EQ(cars.m_allCarsById().size(), 2u);
    // Comparing addresses tells the two entries with id 2 apart: index 2 is the later one, and
    // equal ids alone could not show which one won.
    EXPECT_EQ(cars.m_allCarsById().Find(2), &cars.m_cars[2]);
}

class PlayerTest : public ProgressTest {
protected:
    // Everything is bound before Start, and the Player is resolved after it. A second call in one
    // test replaces the roster first, so the caller drops the old container beforehand.
    Player& MakePlayer(std::vector<CarTemplate> roster) {
        allCars_ = std::make_unique<AllCars>(std::move(roster));
        container_ = std::make_unique<engine::di::Container>();
        container_->Bind<AllCars>().FromInstance(*allCars_);
        PlayerInstaller().InstallBindings(*container_);
        CarInstaller().InstallBindings(*container_);
        container_->Start();
        return container_->Resolve<Player>();
    }
    // Declared ahead of container_ because members are destroyed in reverse order: the container
    // goes first, then the roster bound in it.
    std::unique_ptr<AllCars> allCars_;
    std::unique_ptr<engine::di::Container> container_;
};

TEST_F(PlayerTest, GoldenCarsOpenAtInitInTheRosterOrder) {
    MakePlayer(Roster({1, 2, 3, 4, 5, 6, 8, 7}, {8, 7}));
    // Car 1 leads the list, then the golden ids follow as the roster lists them, 8 before 7, not
    // sorted by id.
    EXPECT_EQ(store().GetString("GameSettings#opened_cars"), "1;8;7");
}

TEST_F(PlayerTest, NoGoldenCarTreatsCarOneAsGolden) {
    MakePlayer(Roster({1, 2, 3}));
    EXPECT_EQ(log_.Count(engine::LogLevel::Error, "Error: _goldenCarIds.Count == 0"), 1);
    EXPECT_EQ(store().GetString("GameSettings#opened_cars"), "1");
}

TEST_F(PlayerTest, RandomUnlockOpensEveryOrdinaryCarOnceAndNeverAGoldenOne) {
    struct Case {
        const char* name;
        std::vector<int> ids;
        std::vector<int> golden;
    };
    // In the last case cars 1 and 2 are open at the start, so three unlocks must reach 3, 5 and 9.
    // The absent ids 4, 6, 7 and 8 must not use up an unlock.
    const Case cases[] = {
        {"golden car at the top id", {1, 2, 3, 4, 5, 6}, {6}},
        {"ordinary cars at both ends", {1, 2, 3, 4, 5, 6}, {3}},
        {"a gap below the top id", {1, 2, 3, 5, 9}, {2}},
    };
    int device = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round's container goes before the settings instance and the roster it was
        // built over are replaced.
        container_.reset();
        GameSettings::DestroyInstanceForTests();  // a fresh device for every roster
        // The path changes while no settings instance exists, so the next one opens the new file:
        // roster1.sqlite, then roster2.sqlite, and so on.
        engine::SetDevicePreferencesPath(folder_ / ("roster" + std::to_string(++device) + ".sqlite"));
        engine::Random::Seed(7);
        MakePlayer(Roster(c.ids, c.golden));
        auto& player = container_->Resolve<Player>();
        // Car 1 is open from the start too: the stored list starts as "1".
        const std::size_t openAtStart = settings().GetOpenedCarsId().size();
        // For the first case this is 6 - 2 = 4, as cars 1 and 6 start open.
        const std::size_t ordinaryClosed = c.ids.size() - openAtStart;
        for (std::size_t i = 1; i <= ordinaryClosed; ++i) {
            player.OpenNewRandomCar();
            EXPECT_EQ(settings().GetOpenedCarsId().size(), openAtStart + i) << "one car per unlock";
        }
        for (int id : c.ids) {
            EXPECT_TRUE(settings().IsCarOpened(id)) << id;
        }
        // The whole string is compared, so a duplicate or a changed order would show as well as an
        // extra car.
        const std::string before = store().GetString("GameSettings#opened_cars");
        player.OpenNewRandomCar();  // nothing left to open
        EXPECT_EQ(store().GetString("GameSettings#opened_cars"), before);
    }
}

TEST_F(PlayerTest, GoldIsStoredThenAnnouncedAndTheSameValueIsIgnored) {
    auto& player = MakePlayer(Roster({1, 2}, {2}));
    int writes = 0;
    store().AddWriteObserver([&](const engine::PreferenceStore::Write&) { ++writes; });
    struct Listener {
        engine::PreferenceStore* store;
        std::vector<std::pair<int, int>> heard;
        // Reads the store from inside the callback, which records what was already saved at the
        // moment of the announcement. The default of -1 marks a missing key.
        void OnGold(int gold) { heard.emplace_back(gold, store->GetInt("GameSettings#goldCount", -1)); }
    } listener{&store(), {}};
    player.m_onGoldCountChanged.Subscribe({&listener, &Listener::OnGold});
    // The balance is already 0, so this must not reach the store.
    player.m_goldCount(0);
    EXPECT_EQ(writes, 0);
    player.m_goldCount(120);
    // One pair means one announcement, and its second 120 shows that the write came before it.
    EXPECT_EQ(listener.heard, (std::vector<std::pair<int, int>>{{120, 120}}));
    EXPECT_EQ(settings().m_goldCount.m_value, 120);
    // The listener is a local, while the Player lives on in the fixture's container, so it must be
    // detached before the test body ends.
    player.m_onGoldCountChanged.Unscribe({&listener, &Listener::OnGold});
}

TEST_F(PlayerTest, UpgradeLevelsSaveAnnounceAndSumToTheCarLevel) {
    store().SetInt("GameSettings#accelerationUpgradesCount", 3);
    store().SetInt("GameSettings#nitroUpgradesCount", 2);
    store().SetInt("GameSettings#engineUpgradesCount", 1);
    settings().LoadSettings();
    MakePlayer(Roster({1, 2}, {2}));
    auto& info = container_->Resolve<CarInfo>();
    // The level is the sum of the three stored counts: 3 + 2 + 1 = 6.
    EXPECT_EQ(info.m_carLevel(), 6);

    struct Listener {
        std::vector<std::string> heard;
        void OnSpeed(int v) { heard.push_back("speed " + std::to_string(v)); }
        void OnLevel(int v) { heard.push_back("level " + std::to_string(v)); }
    } listener;
    info.m_onSpeedChanged.Subscribe({&listener, &Listener::OnSpeed});
    info.m_onLevelChanged.Subscribe({&listener, &Listener::OnLevel});

    info.m_speedUpgrade(4);
    // The speed upgrade is stored under the acceleration key.
    EXPECT_EQ(store().GetInt("GameSettings#accelerationUpgradesCount"), 4);
    // The part's own event comes before the level event, and the new level is 4 + 2 + 1 = 7.
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"speed 4", "level 7"}));
    info.m_speedUpgrade(4);
    EXPECT_EQ(listener.heard.size(), 2u);
    info.m_engineUpgrade(60);  // levels are not clamped
    EXPECT_EQ(store().GetInt("GameSettings#engineUpgradesCount"), 60);
    // 4 + 2 + 60 = 66.
    EXPECT_EQ(info.m_carLevel(), 66);
    info.m_onSpeedChanged.Unscribe({&listener, &Listener::OnSpeed});
    info.m_onLevelChanged.Unscribe({&listener, &Listener::OnLevel});
}

TEST_F(PlayerTest, BalancesAndLevelsStayWithinTheirTypes) {
    store().SetInt("GameSettings#goldCount", -50);  // a tampered store
    store().SetInt("GameSettings#accelerationUpgradesCount", INT_MAX);
    store().SetInt("GameSettings#nitroUpgradesCount", INT_MAX);
    settings().LoadSettings();
    auto& player = MakePlayer(Roster({1, 2}, {2}));
    EXPECT_EQ(player.m_goldCount(), 0);
    // The bad balance is reported once, with its value, and then counts as 0.
    EXPECT_EQ(log_.Count(engine::LogLevel::Error, "-50"), 1);
    player.m_goldCount(100);
    // The call sets the balance and does not add to it: a sum would leave 80, whereas -20 is
    // raised to 0 and stored as 0.
    player.m_goldCount(-20);  // a price above the balance
    EXPECT_EQ(player.m_goldCount(), 0);
    EXPECT_EQ(store().GetInt("GameSettings#goldCount"), 0);
    // Two levels at INT_MAX would overflow a plain int sum, so the total stops at INT_MAX.
    EXPECT_EQ(container_->Resolve<CarInfo>().m_carLevel(), INT_MAX);
}

TEST_F(PlayerTest, AfterAProfileResetEveryValueInMemoryIsTheDefault) {
    auto& player = MakePlayer(Roster({1, 2}, {2}));
    auto& info = container_->Resolve<CarInfo>();
    player.m_goldCount(500);
    info.m_speedUpgrade(3);
    info.m_nitroUpgrade(2);
    info.m_engineUpgrade(1);
    int announced = 0;
    // Subscribed after the 500 was set, so the counter sees just the reset and what follows. It is
    // declared after the counter it writes to and is therefore destroyed first.
    const Subscription gold =
        player.m_onGoldCountChanged.SubscribeScoped({&announced, [](int* count, int) { ++*count; }});
    settings().ResetSettings();
    EXPECT_TRUE(store().Entries().empty());  // the reset itself saves nothing back
    EXPECT_EQ(player.m_goldCount(), 0);
    EXPECT_EQ(info.m_speedUpgrade(), 0);
    EXPECT_EQ(info.m_nitroUpgrade(), 0);
    EXPECT_EQ(info.m_engineUpgrade(), 0);
    EXPECT_EQ(info.m_carLevel(), 0);
    // The next reward and purchase start from the fresh profile, not from what was in memory.
    player.m_goldCount(player.m_goldCount() + 40);
    info.m_nitroUpgrade(info.m_nitroUpgrade() + 1);
    // Values left over from before the reset would give 540 here and 3 for nitro.
    EXPECT_EQ(store().GetInt("GameSettings#goldCount"), 40);
    EXPECT_EQ(store().GetInt("GameSettings#nitroUpgradesCount"), 1);
    EXPECT_EQ(info.m_carLevel(), 1);
    // The one announcement is the change to 40; the reset raised none.
    EXPECT_EQ(announced, 1);
}

TEST_F(PlayerTest, AnUnlockedCarJoinsTheCallersCommit) {
    // Cars 1 and 3 are open from the start, so the random unlock can pick only car 2 and the
    // expected text is fixed.
    MakePlayer(Roster({1, 2, 3}, {3}));
    // Opens the file through a second, read-only store each time, so it sees what has been
    // committed and not what the live store still holds.
    const auto onDisk = [&] {
        return engine::PreferenceStore(folder_ / "prefs.sqlite", engine::PreferenceStore::OpenMode::ReadOnly)
            .GetString("GameSettings#opened_cars");
    };
    {
        // The group holds the commit back until the closing brace, so the file still reads "1;3"
        // inside the block and gains car 2 after it.
        GameSettings::WriteGroup opening;
        container_->Resolve<Player>().OpenNewRandomCar();
        EXPECT_EQ(onDisk(), "1;3");
    }
    EXPECT_EQ(onDisk(), "1;3;2");
}

}  // namespace game::testing
