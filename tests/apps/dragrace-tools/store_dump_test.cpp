/*
 * Checks StoreDump against stores written through PreferenceStore: the printed lines, the exit
 * status, and that a dump leaves the profile's files alone. Each store is filled first, then
 * dumped either after it is closed or while it is still open.
 */
#include "apps/dragrace-tools/StoreDump.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "tests/support/TempDir.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

TEST(StoreDump, PrintsEveryKeySortedWithItsType) {
    const fs::path dir = fs::temp_directory_path() / ("store_dump_" + std::to_string(::getpid()));
    // Clears what a stopped run with the same process id may have left; old keys would show up in
    // the dump.
    fs::remove_all(dir);
    {
        engine::PreferenceStore store(dir / "prefs.sqlite");
        store.SetInt("GameSettings#goldCount", 250);
        store.SetString("GameSettings#opened_cars", "1;11;12");
        // 11.5 is exact in binary, so the expected text needs no rounding.
        store.SetFloat("GameSettings#timeRecord", 11.5f);
        store.Flush();
    }
    std::ostringstream out, diagnostics;
    EXPECT_EQ(StoreDump(dir / "prefs.sqlite", out, diagnostics), 0);
    const std::string expected =
        "GameSettings#goldCount\tint\t250\n"
        "GameSettings#opened_cars\tstring\t1;11;12\n"
        "GameSettings#timeRecord\tfloat\t11.5\n";
    EXPECT_EQ(out.str(), expected);
    EXPECT_EQ(diagnostics.str(), "");
    fs::remove_all(dir);
}

TEST(StoreDump, ReadsAProfileARunningGameHoldsAndChangesNothing) {
    engine::testing::TempDir dir;
    const fs::path file = dir / "prefs.sqlite";
    {
        engine::PreferenceStore store(file);
        store.SetInt("GameSettings#goldCount", 250);
    }
    // The writing store's lock file must be gone first, or the check below could not tell whether
    // the dump made one.
    fs::remove(engine::PreferenceStore::LockPath(file));
    const auto bytes = [&] {
        // The journal is compared as well, since a write may land there and leave the main file
        // unchanged.
        return engine::testing::ReadBytes(file) + "|" + engine::testing::ReadBytes(file.string() + "-wal");
    };
    const std::string before = bytes();
    {
        std::ostringstream out, diagnostics;
        EXPECT_EQ(StoreDump(file, out, diagnostics), 0) << diagnostics.str();
        EXPECT_EQ(out.str(), "GameSettings#goldCount\tint\t250\n");
    }
    EXPECT_EQ(bytes(), before);
    EXPECT_FALSE(fs::exists(engine::PreferenceStore::LockPath(file)));  // took no lock
    // While a game plays on it, the dump still reads what was saved.
    engine::PreferenceStore game(file);
    game.SetInt("GameSettings#goldCount", 300);
    // The dump reads the files, not the game's memory, so the new value must be saved first. The
    // game stays open through the dump, and 300 instead of 250 shows that the latest save is read.
    game.Flush();
    std::ostringstream out, diagnostics;
    EXPECT_EQ(StoreDump(file, out, diagnostics), 0) << diagnostics.str();
    EXPECT_EQ(out.str(), "GameSettings#goldCount\tint\t300\n");
}

TEST(StoreDump, AMissingStoreIsReportedAndNotCreated) {
    // Neither the folder nor the file exists. SQLite creates a missing file when opened in its
    // default mode, hence the check at the end.
    const fs::path path =
        fs::temp_directory_path() / ("no_store_" + std::to_string(::getpid())) / "prefs.sqlite";
    std::ostringstream out, diagnostics;
    EXPECT_EQ(StoreDump(path, out, diagnostics), 1);
    EXPECT_NE(diagnostics.str().find("no preference store"), std::string::npos);
    EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace tools
