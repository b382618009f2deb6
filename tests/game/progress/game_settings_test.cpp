#include <cstdlib>

#include "tests/game/progress/ProgressFixture.h"

namespace game::testing {

using GameSettingsTest = ProgressTest;

TEST_F(GameSettingsTest, FreshInstallation) {
    auto& s = settings();
    EXPECT_EQ(s.m_pickedCarId.m_value, 1);
    EXPECT_EQ(s.GetOpenedCarsId(), std::vector<int>{1});
    EXPECT_TRUE(s.IsCarOpened(1));
    EXPECT_EQ(s.m_goldCount.m_value, 0);
    EXPECT_EQ(s.m_timeRecord.m_value, 0.0f);
    EXPECT_TRUE(s.m_soundEnabled());
    EXPECT_TRUE(s.m_musicEnabled());
    EXPECT_TRUE(s.m_unit.m_value);
    EXPECT_EQ(s.m_transmissionUpRarities.m_value, "");
    EXPECT_FALSE(s.m_tutorialCompleted());
    EXPECT_EQ(s.m_sessionCount.m_value, 1);
    EXPECT_EQ(store().GetInt("GameSettings#sessionCount"), 1);
    EXPECT_GT(s.m_registeredUnixTime.m_value, 1'600'000'000);
    // The registration time is kept in memory only until something saves every setting.
    EXPECT_FALSE(store().HasKey("GameSettings#registeredUnixTime"));
}

TEST_F(GameSettingsTest, LanguageDefaultFollowsTheDevice) {
    struct Case {
        const char* lang;
        const char* expected;
    };
    for (const Case c : {Case{"ru_RU.UTF-8", "Russian"}, Case{"en_GB.UTF-8", "English"}, Case{"de_DE", "English"}}) {
        ::unsetenv("LANGUAGE");
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        ::setenv("LANG", c.lang, 1);
        GameSettings::DestroyInstanceForTests();
        EXPECT_EQ(settings().m_language.m_value, c.expected) << c.lang;
    }
}

TEST_F(GameSettingsTest, ValuesSurviveARestartThroughTheDatabaseFile) {
    settings().m_goldCount.SetAndSave(750);
    settings().m_timeRecord.SetAndSave(11.25f);
    settings().m_language.SetAndSave("Russian");
    settings().m_soundEnabled(false);
    settings().OpenCar(5);
    settings().SaveSettings();
    const int registered = settings().m_registeredUnixTime.m_value;

    Restart();
    auto& s = settings();
    EXPECT_EQ(s.m_goldCount.m_value, 750);
    EXPECT_EQ(s.m_timeRecord.m_value, 11.25f);
    EXPECT_EQ(s.m_language.m_value, "Russian");
    EXPECT_FALSE(s.m_soundEnabled());
    EXPECT_EQ(s.GetOpenedCarsId(), (std::vector<int>{1, 5}));
    EXPECT_EQ(s.m_registeredUnixTime.m_value, registered);
    EXPECT_EQ(s.m_sessionCount.m_value, 2);
}

TEST_F(GameSettingsTest, SwitchesSaveFirstThenAnnounceAndIgnoreTheSameValue) {
    auto& s = settings();
    int writes = 0;
    store().AddWriteObserver([&](const engine::PreferenceStore::Write&) { ++writes; });
    struct Listener {
        engine::PreferenceStore* store = nullptr;
        std::vector<std::pair<bool, int>> heard;  // value, stored value at the time
        void OnSound(bool on) { heard.emplace_back(on, store->GetInt("GameSettings#soundEnabled", -1)); }
    } listener{&store(), {}};
    s.m_onSoundEnabledSwitch.Subscribe({&listener, &Listener::OnSound});

    s.m_soundEnabled(true);
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(listener.heard.empty());

    s.m_soundEnabled(false);
    EXPECT_EQ(writes, 1);
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0], std::make_pair(false, 0));
    s.m_onSoundEnabledSwitch.Unscribe({&listener, &Listener::OnSound});
}

TEST_F(GameSettingsTest, OpenedCarsList) {
    auto& s = settings();
    s.OpenCar(4);
    s.OpenCar(4);
    EXPECT_EQ(store().GetString("GameSettings#opened_cars"), "1;4;4");

    store().SetString("GameSettings#opened_cars", "1;4");
    s.LoadSettings();
    s.OpenCars({4, 5});
    EXPECT_EQ(store().GetString("GameSettings#opened_cars"), "1;4;5");
}

TEST_F(GameSettingsTest, OpenedCarsTextWithGarbagePieces) {
    struct Case {
        const char* stored;
        std::vector<int> opened;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"2;;x;3", {2, 3}, {2, 0, 0, 3}},
        {"", {}, {0}},
        {" 7 ;+8;-9", {7, 8, -9}, {7, 8, -9}},
        {"99999999999;1", {1}, {0, 1}},
    };
    for (const Case& c : cases) {
        store().SetString("GameSettings#opened_cars", c.stored);
        settings().LoadSettings();
        EXPECT_EQ(settings().GetOpenedCarsId(), c.ids) << c.stored;
        for (int id : c.opened) {
            EXPECT_TRUE(settings().IsCarOpened(id)) << c.stored << " " << id;
        }
        // Reading never rewrites what is stored.
        EXPECT_EQ(store().GetString("GameSettings#opened_cars"), c.stored);
    }
}

TEST_F(GameSettingsTest, ResetDeletesEveryKey) {
    auto& s = settings();
    s.m_goldCount.SetAndSave(300);
    s.OpenCar(3);
    s.m_gamesCount.SetAndSave(4);
    s.ResetSettings();
    EXPECT_TRUE(store().Entries().empty());
    EXPECT_EQ(s.GetOpenedCarsId(), std::vector<int>{1});
    EXPECT_FALSE(s.IsCarOpened(3));
    EXPECT_EQ(s.m_goldCount.m_value, 0);
    EXPECT_FALSE(s.m_tutorialCompleted());
}

TEST_F(GameSettingsTest, StoredValuesOfOtherShapes) {
    store().SetInt("GameSettings#soundEnabled", 5);
    store().SetInt("GameSettings#musicEnabled", 0);
    store().SetString("GameSettings#timeRecord", "fast");  // a float key holding a string
    store().SetInt("GameSettings#goldCount", 42);
    // The first use creates the settings, which loads every key.
    EXPECT_TRUE(settings().m_soundEnabled());
    EXPECT_FALSE(settings().m_musicEnabled());
    EXPECT_EQ(settings().m_timeRecord.m_value, 0.0f);
    EXPECT_EQ(settings().m_goldCount.m_value, 42);
    EXPECT_EQ(store().GetString("GameSettings#timeRecord"), "fast");  // left as it was
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "GameSettings#timeRecord"), 1);
}

}  // namespace game::testing
