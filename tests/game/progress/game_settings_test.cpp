/*
 * Checks how the player's settings pass between memory and the device's preference store. The
 * settings object is created by its first use, and that is when it loads the stored values, so a
 * test that plants values does so before that use or calls LoadSettings afterwards. Restart drops
 * the object and opens the file again, so values read after it have come from disk. Some tests go
 * past the shared store, with SQLite directly or a second read-only store, to plant odd values or
 * to see what has reached the file.
 */
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <sqlite3.h>

#include <climits>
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
    // Creating the settings already counts a session and stores the count, so a later launch finds
    // 1 and makes it 2.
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
    // LANGUAGE, LC_ALL and LC_MESSAGES take precedence over LANG, so they are cleared before it is
    // set. German, which has no language of its own here, gives English.
    for (const Case c :
         {Case{"ru_RU.UTF-8", "Russian"}, Case{"en_GB.UTF-8", "English"}, Case{"de_DE", "English"}}) {
        ::unsetenv("LANGUAGE");
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        ::setenv("LANG", c.lang, 1);
        // Forces the default to be worked out again. This relies on creation not storing the
        // language: a stored Russian from the first case would hide the English expected next.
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
    // Writes the settings that have not been saved one by one, among them the registration time,
    // which would otherwise be lost and taken anew after the restart.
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
    // Reads the store at the moment of the call: a stored 0 beside the value false proves that the
    // save came first, while −1 would mean that nothing was stored yet.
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
    // OpenCar appends without looking whether the id is listed; OpenCars below adds just the
    // missing ones, so {4, 5} on "1;4" adds 5.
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
    // A piece that is no number, is empty or does not fit an int reads as 0 and keeps its place,
    // so "2;;x;3" gives 2, 0, 0, 3, and an empty text is one empty piece. Spaces around a number
    // and a sign in front of it are accepted.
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
    // Even the session count stored at creation is gone, so the reset removes keys and does not
    // write defaults in their place.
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
    EXPECT_EQ(store().GetString("GameSettings#timeRecord#unreadable"), "fast");
    EXPECT_EQ(log_.Count(engine::LogLevel::Error, "GameSettings#timeRecord"), 1);
}

TEST_F(GameSettingsTest, AValueOfAnotherTypeConvertsOrIsKeptAside) {
    struct Case {
        const char* name;
        const char* key;
        const char* sql;   // the stored value, as SQL
        const char* read;  // the value read, as text
        bool keptAside;
    };
    // A value converts, with a warning, when nothing is lost: '5000' and 5000.0 both become 5000.
    // Otherwise the default is read and the original is kept under a second key: 5000000000 is
    // above 2147483647, 12.5 is no whole number, and 1e300 is past what a float can hold.
    const Case cases[] = {
        {"gold as the text 5000", "GameSettings#goldCount", "'5000'", "5000", false},
        {"gold as the real 5000.0", "GameSettings#goldCount", "5000.0", "5000", false},
        {"gold beyond 32 bits", "GameSettings#goldCount", "5000000000", "0", true},
        {"gold as a fraction", "GameSettings#goldCount", "12.5", "0", true},
        {"gold as a word", "GameSettings#goldCount", "'lots'", "0", true},
        {"the record as the text 12.5", "GameSettings#timeRecord", "'12.5'", "12.5", false},
        {"the record as the int 12", "GameSettings#timeRecord", "12", "12", false},
        {"the record beyond the float range", "GameSettings#timeRecord", "1e300", "0", true},
        {"sound as the text 0", "GameSettings#soundEnabled", "'0'", "0", false},
        {"sound as a word", "GameSettings#soundEnabled", "'off'", "1", true},
        {"the opened cars as the int 4", "GameSettings#opened_cars", "4", "4", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // Each case needs a fresh database. A short-lived store then makes the file and its table
        // and is closed again before SQLite opens it; the shared store is first used after the row
        // is in.
        std::filesystem::remove_all(folder_);
        { engine::PreferenceStore(folder_ / "prefs.sqlite").SetInt("other", 1); }
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open((folder_ / "prefs.sqlite").c_str(), &db), SQLITE_OK);
            const std::string sql = std::string("INSERT INTO prefs VALUES('") + c.key + "', " + c.sql + ")";
            EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        log_.Clear();
        const auto original = store().Find(c.key);
        ASSERT_TRUE(original);
        auto& s = settings();
        const std::string read =
            std::string(c.key) == "GameSettings#goldCount"    ? std::to_string(s.m_goldCount.m_value)
            : std::string(c.key) == "GameSettings#timeRecord" ? fmt::format("{}", s.m_timeRecord.m_value)
            : std::string(c.key) == "GameSettings#soundEnabled"
                ? std::to_string(static_cast<int>(s.m_soundEnabled()))
                : fmt::format("{}", fmt::join(s.GetOpenedCarsId(), ";"));
        EXPECT_EQ(read, c.read);
        const std::string backupKey = std::string(c.key) + "#unreadable";
        if (c.keptAside) {
            EXPECT_EQ(log_.Count(engine::LogLevel::Error, backupKey), 1);
            // The next save overwrites the key; the original stays beside it, on disk.
            s.SaveSettings();
            Restart();
            const auto kept = store().Find(backupKey);
            ASSERT_TRUE(kept);
            EXPECT_EQ(kept->type, original->type);
            EXPECT_EQ(kept->text, original->text);
        } else {
            EXPECT_FALSE(store().HasKey(backupKey));
            EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0);
            EXPECT_EQ(log_.Count(engine::LogLevel::Warning, c.key), 1);
        }
    }
}

// One more session would overflow the signed int, which is undefined behaviour, so the count has
// to stay at its top, now and on the next launch.
TEST_F(GameSettingsTest, CountersStopAtTheTopOfTheirType) {
    store().SetInt("GameSettings#sessionCount", INT_MAX);
    store().Flush();
    EXPECT_EQ(settings().m_sessionCount.m_value, INT_MAX);
    Restart();
    EXPECT_EQ(settings().m_sessionCount.m_value, INT_MAX);
}

TEST_F(GameSettingsTest, AGroupOfSavesReachesTheDiskTogether) {
    auto& s = settings();
    {
        GameSettings::WriteGroup group;
        s.m_goldCount.SetAndSave(300);
        s.m_speedUpgradesCount.SetAndSave(4);
        // While the group lives its saves are held back: a second, read-only store opened on the
        // same file does not see the gold yet. The closing brace ends the group and lets both
        // values through.
        EXPECT_FALSE(
            engine::PreferenceStore(folder_ / "prefs.sqlite", engine::PreferenceStore::OpenMode::ReadOnly)
                .HasKey("GameSettings#goldCount"));
    }
    const engine::PreferenceStore disk(folder_ / "prefs.sqlite", engine::PreferenceStore::OpenMode::ReadOnly);
    EXPECT_EQ(disk.GetInt("GameSettings#goldCount"), 300);
    // The key differs from the field's name: m_speedUpgradesCount is stored under
    // accelerationUpgradesCount, so renaming the key to match would lose the stored counts.
    EXPECT_EQ(disk.GetInt("GameSettings#accelerationUpgradesCount"), 4);
}

}  // namespace game::testing
