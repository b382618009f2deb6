// Stores written by earlier builds of the game must open with every value as it was written.
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

using Type = PreferenceStore::Entry::Type;

// A copy of a kept store (the file and its journal) in a fresh folder, so the test never changes it.
std::filesystem::path CopyFixture(const testing::TempDir& dir, std::string_view name) {
    // The kept stores sit beside this test in the source tree.
    const auto from = std::filesystem::path(DRAGRACE_TESTS_DIR) / "engine" / "prefs" / "data";
    const auto target = dir / "prefs.sqlite";
    for (const char* suffix : {"", "-wal"}) {
        std::filesystem::copy_file(from / (std::string(name) + suffix), target.string() + suffix);
    }
    return target;
}

// profile-v1.sqlite: the store of a short career, written by the first store version (a WAL journal
// that still holds every commit, never checkpointed into the file).
TEST(PreferenceStoreFormat, AFirstVersionProfileOpensWithEveryValue) {
    testing::TempDir dir;
    const auto file = CopyFixture(dir, "profile-v1.sqlite");
    CaptureLogSink log;
    PreferenceStore store(file);
    const std::vector<PreferenceStore::Entry> expected{
        {"GameSettings#accelerationUpgradesCount", Type::Int, "3"},
        {"GameSettings#engineUpgradesCount", Type::Int, "1"},
        {"GameSettings#gamesCount", Type::Int, "7"},
        {"GameSettings#goldCount", Type::Int, "1234"},
        {"GameSettings#language", Type::String, "Russian"},
        {"GameSettings#musicEnabled", Type::Int, "1"},
        {"GameSettings#nitroUpgradesCount", Type::Int, "2"},
        {"GameSettings#opened_cars", Type::String, "1;4"},
        {"GameSettings#pickedCarId", Type::Int, "4"},
        {"GameSettings#registeredUnixTime", Type::Int, "1700000000"},
        {"GameSettings#sessionCount", Type::Int, "1"},
        {"GameSettings#soundEnabled", Type::Int, "0"},
        {"GameSettings#timeRecord", Type::Float, "12.34"},
        {"GameSettings#transmissionUpRarities", Type::String, "0:1,2,3,4,5;1:0,0,1,0,2"},
        {"GameSettings#unit", Type::Int, "0"},
        {"GameSettings#upgradeGameIndex", Type::Int, "5"},
    };
    EXPECT_EQ(store.Entries(), expected);
    EXPECT_EQ(store.GetFloat("GameSettings#timeRecord"), 12.34f);
    EXPECT_EQ(log.entries().size(), 0u);

    // And it goes on being written.
    store.SetInt("GameSettings#goldCount", 1500);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(store.GetInt("GameSettings#goldCount"), 1500);
}

}  // namespace
}  // namespace engine
