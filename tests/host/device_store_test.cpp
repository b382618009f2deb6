/*
 * Opens the device's preference store through the host and checks the refusals: a profile held by
 * another store, one with a newer version number, and one whose folder cannot be created. Refusal
 * catches the StoreError, StoreRefusal turns it into a line for the player, and byte comparisons
 * show that the refused files were left unchanged.
 */
#include "host/DeviceStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "engine/log/Log.h"
#include "engine/prefs/DevicePreferences.h"
#include "tests/support/TempDir.h"

namespace host {
namespace {

using engine::testing::ReadBytes;

// Returns a copy of the error, or nullopt if the store opened, in which case it stays open as the
// device store.
std::optional<engine::StoreError> Refusal(const std::filesystem::path& path) {
    try {
        OpenDeviceStore(path);
    } catch (const engine::StoreError& error) {
        return error;
    }
    return std::nullopt;
}

class DeviceStoreTest : public ::testing::Test {
protected:
    // The body runs before the members are destroyed, so the global path is reset while the
    // temporary folder still exists.
    ~DeviceStoreTest() override { engine::SetDevicePreferencesPath({}); }

    engine::CaptureLogSink log;
    engine::testing::TempDir dir;
    // Initialised from dir, so it must stay declared after it.
    std::filesystem::path file = dir / "prefs.sqlite";
};

TEST_F(DeviceStoreTest, OpensTheStoreAtOnce) {
    engine::PreferenceStore& store = OpenDeviceStore(file);
    EXPECT_EQ(&store, &engine::DevicePreferences());
    EXPECT_EQ(store.path(), file);
    EXPECT_TRUE(std::filesystem::exists(engine::PreferenceStore::LockPath(file)));
}

TEST_F(DeviceStoreTest, AStoreThatCannotBePlayedOnIsRefusedInOneLineAndLeftAsItWas) {
    {
        // The scope ends the holder's claim on the file before SQLite opens it directly below.
        engine::PreferenceStore holder(file);
        holder.SetInt("GameSettings#goldCount", 7);
        holder.Flush();
        // Recent writes may still sit in the write-ahead log, so both files are compared.
        const std::string bytes = ReadBytes(file) + ReadBytes(file.string() + "-wal");
        const auto inUse = Refusal(file);
        ASSERT_TRUE(inUse);
        // The holder lives in this same process, so the pid reported is the test's own.
        EXPECT_EQ(StoreRefusal(*inUse),
                  "this profile is in use by another running game (pid " + std::to_string(::getpid()) + ")");
        EXPECT_EQ(ReadBytes(file) + ReadBytes(file.string() + "-wal"), bytes);
    }

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version=9", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    // Taken after the close, so that the version change itself is part of the expected bytes.
    const std::string newer = ReadBytes(file) + ReadBytes(file.string() + "-wal");
    const auto newerVersion = Refusal(file);
    ASSERT_TRUE(newerVersion);
    EXPECT_EQ(StoreRefusal(*newerVersion),
              "this profile was written by a newer version of the game (store version 9); this game reads "
              "version 1");
    EXPECT_EQ(ReadBytes(file) + ReadBytes(file.string() + "-wal"), newer);

    // A folder that cannot be made, whoever runs the test: a file stands where it should be.
    engine::testing::WriteBytes(dir / "taken", "a file");
    const auto notWritable = Refusal(dir / "taken" / "prefs.sqlite");
    ASSERT_TRUE(notWritable);
    const std::string line = StoreRefusal(*notWritable);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_TRUE(line.starts_with("the profile '" + (dir / "taken" / "prefs.sqlite").string() +
                                 "' cannot be written: "))
        << line;
    EXPECT_NE(line.find("cannot create the folder"), std::string::npos) << line;
    // The file standing in the folder's place must not be replaced or removed.
    EXPECT_EQ(ReadBytes(dir / "taken"), "a file");
}

}  // namespace
}  // namespace host
