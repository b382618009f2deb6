/*
 * Checks typed lookups in a JSON configuration, where whatever can't be used gives the caller's
 * default and a warning instead of an error. Most tests parse text directly; the last one layers a
 * user file over the packed one from the data folder.
 */
#include "engine/services/RemoteConfig.h"

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

TEST(RemoteConfig, ValuesByKeyWithTheCallersDefault) {
    CaptureLogSink log;
    const auto config = RemoteConfig::FromText(R"({"Award": 500, "Multiplier": 30.5, "Whole": 300.0})");
    EXPECT_EQ(config.GetInt("Award", 1), 500);
    EXPECT_EQ(config.GetFloat("Award", 1.0f), 500.0f);
    EXPECT_EQ(config.GetFloat("Multiplier", 1.0f), 30.5f);
    // Written with a decimal point, but whole, so it is still accepted as an integer.
    EXPECT_EQ(config.GetInt("Whole", 1), 300);
    EXPECT_EQ(log.entries().size(), 0u);
}

TEST(RemoteConfig, MissingOrMalformedEntriesGiveTheDefaultAndOneWarning) {
    CaptureLogSink log;
    const auto config = RemoteConfig::FromText(
        R"({"Text": "500", "Fraction": 2.5, "Huge": 1e12, "Nothing": null, "List": [1], "Flag": true,
            "BeyondFloat": 1e300, "BelowFloat": -3.5e38})");
    struct Case {
        const char* key;
        bool asInt;
    };
    // Text is not parsed as a number, and a fraction is not rounded to an integer. 1e12 exceeds an
    // int, while 1e300 and -3.5e38 lie outside the float range of about 3.4e38 either way.
    for (const Case c :
         {Case{"Absent", true}, Case{"Absent", false}, Case{"Text", true}, Case{"Text", false},
          Case{"Fraction", true}, Case{"Huge", true}, Case{"Nothing", false}, Case{"List", true},
          Case{"Flag", false}, Case{"BeyondFloat", false}, Case{"BelowFloat", false}}) {
        // Absent and Text are each read as int and later as float, and both cases expect a fresh
        // warning, so warnings are counted per key and requested type, not per key alone.
        log.Clear();
        for (int repeat = 0; repeat < 2; ++repeat) {
            if (c.asInt) {
                EXPECT_EQ(config.GetInt(c.key, 7), 7) << c.key;
            } else {
                EXPECT_EQ(config.GetFloat(c.key, 7.5f), 7.5f) << c.key;
            }
        }
        EXPECT_EQ(log.Count(LogLevel::Warning, c.key), 1) << c.key;
    }
}

TEST(RemoteConfig, AValueOutsideTheCallersRangeGivesTheDefaultAndOneWarning) {
    CaptureLogSink log;
    const auto config = RemoteConfig::FromText(
        R"({"Award": 500, "Negative": -5, "Zero": 0, "Big": 2000000000, "Multiplier": 30.5, "Wild": 1e30})");
    struct Case {
        const char* key;
        int expected;
    };
    for (const Case c :
         {Case{"Award", 500}, Case{"Negative", 9}, Case{"Zero", 9}, Case{"Big", 9}, Case{"Absent", 9}}) {
        // Big fits an int but exceeds the caller's upper limit of 1,000,000. The repeated read
        // below must not add a second warning.
        EXPECT_EQ(config.GetInt(c.key, 9, 1, 1'000'000), c.expected) << c.key;
        EXPECT_EQ(config.GetInt(c.key, 9, 1, 1'000'000), c.expected) << c.key;
        EXPECT_EQ(log.Count(LogLevel::Warning, c.key), c.expected == 9 ? 1 : 0) << c.key;
    }
    EXPECT_EQ(config.GetFloat("Multiplier", 1.0f, 0.0f, 1000.0f), 30.5f);
    EXPECT_EQ(config.GetFloat("Wild", 1.0f, 0.0f, 1000.0f), 1.0f);
    EXPECT_EQ(config.GetFloat("Negative", 1.0f, 0.0f, 1000.0f), 1.0f);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Wild"), 1);
}

TEST(RemoteConfig, TheUserFileOverridesThePackedValuesKeyByKey) {
    CaptureLogSink log;
    testing::TempDir dir;
    // Must come before the config is built, which reads the packed values from this folder.
    Resources::SetDataFolder(dir / "assets");
    testing::WriteBytes(dir / "assets/remote_config.json", R"({"A": 1, "B": 2})");
    testing::WriteBytes(dir / "user/remote_config.json", R"({"B": 20, "C": 30})");

    const RemoteConfig config(dir / "user/remote_config.json");
    EXPECT_EQ(config.GetInt("A", 0), 1);
    EXPECT_EQ(config.GetInt("B", 0), 20);
    EXPECT_EQ(config.GetInt("C", 0), 30);

    // An absent user file is normal and logs nothing; the packed value 2 stands.
    EXPECT_EQ(RemoteConfig(dir / "user/absent.json").GetInt("B", 0), 2);
    EXPECT_EQ(log.entries().size(), 0u);

    // Cut off in the middle, so the whole file is ignored, including the readable B, with one
    // warning that names the path.
    testing::WriteBytes(dir / "user/remote_config.json", R"({"B": 20,)");
    EXPECT_EQ(RemoteConfig(dir / "user/remote_config.json").GetInt("B", 0), 2);
    EXPECT_EQ(log.Count(LogLevel::Warning, (dir / "user/remote_config.json").string()), 1);
    // The data folder is static and would otherwise still point into the temporary directory in
    // later tests.
    Resources::SetDataFolder({});
}

}  // namespace
}  // namespace engine
