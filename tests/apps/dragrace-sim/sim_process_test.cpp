// The simulator as a player's machine runs it: a process with a command line, a store on disk and an
// exit status. Hostile command lines, stores that cannot be played on, a second game on the same
// profile, a disk that fills up, stored values of other types and at the top of their range.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/prefs/PreferenceStore.h"
#include "engine/resources/Resources.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::PreferenceStore;
using engine::testing::ReadBytes;
using engine::testing::WriteBytes;

constexpr int kExitBadValue = 2;
constexpr int kExitStoreRefused = 3;
constexpr int kExitSavesFailed = 4;
// The child could not set up what the case needs (a private mount, say).
constexpr int kCannotSetUp = 77;

struct SimRun {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out;
    std::string err;
};

class SimProcessTest : public ::testing::Test {
protected:
    SimProcessTest() { fs::permissions(dir.path(), fs::perms(0755)); }

    // Starts the simulator with these arguments; `setUp` runs in the child before the program.
    pid_t Start(const std::vector<std::string>& args, const std::function<void()>& setUp = {}) {
        const pid_t child = fork();
        if (child == 0) {
            const int out = open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, STDOUT_FILENO);
            dup2(err, STDERR_FILENO);
            if (setUp) {
                setUp();
            }
            alarm(60);  // a program that hangs is ended, and the case fails
            std::vector<char*> argv{const_cast<char*>(DRAGRACE_SIM)};
            for (const std::string& arg : args) {
                argv.push_back(const_cast<char*>(arg.c_str()));
            }
            argv.push_back(nullptr);
            execv(DRAGRACE_SIM, argv.data());
            _exit(127);
        }
        return child;
    }
    SimRun Wait(pid_t child) {
        int status = 0;
        waitpid(child, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), ReadBytes(dir / "out"),
                ReadBytes(dir / "err")};
    }
    SimRun Run(const std::vector<std::string>& args, const std::function<void()>& setUp = {}) {
        return Wait(Start(args, setUp));
    }

    std::string Bytes(const fs::path& file) {
        return ReadBytes(file) + "|" + ReadBytes(file.string() + "-wal");
    }

    engine::testing::TempDir dir;
    fs::path store = dir / "profile" / "prefs.sqlite";
};

void Sql(const fs::path& file, const char* statement) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, nullptr), SQLITE_OK) << statement;
    sqlite3_close(db);
}

TEST_F(SimProcessTest, HostileCommandLinesAreRefusedInShortMessagesBeforeTheFirstRace) {
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    WriteBytes(dir / "huge.txt", "");
    fs::resize_file(dir / "huge.txt", (16u << 20) + 1);
    WriteBytes(dir / "long-token.txt", "0.5 press\n" + std::string(100'000, '7') + "x release\n");
    WriteBytes(dir / "a-file", "");
    const std::string huge(100'000, '9');
    const struct {
        std::vector<std::string> args;
        int status;  // 0: any refusal of the command-line parser (its own statuses)
        std::string error;
    } cases[] = {
        {{"--seed", "-1"},
         kExitBadValue,
         "--seed \"-1\": expected a whole number from 0 to 18446744073709551615"},
        {{"--seed", "18446744073709551616"}, kExitBadValue, "expected a whole number"},
        {{"--seed", huge}, kExitBadValue, "--seed \"" + std::string(80, '9') + "...\""},
        {{"--player", "bot:nan"}, kExitBadValue, "--player \"bot:nan\": the skill is a number from 0 to 1"},
        {{"--player", "bot:inf"}, kExitBadValue, "the skill is a number from 0 to 1"},
        {{"--player", "bot:" + huge}, kExitBadValue, "--player \"bot:" + std::string(76, '9') + "...\""},
        {{"--input", "/dev/zero"}, kExitBadValue, "/dev/zero: not a regular file"},
        {{"--input", (dir / "fifo").string()}, kExitBadValue, "fifo: not a regular file"},
        {{"--input", (dir / "huge.txt").string()}, kExitBadValue, "huge.txt: larger than 16 MiB"},
        {{"--input", (dir / "long-token.txt").string()},
         kExitBadValue,
         ":2: bad time \"" + std::string(80, '7') + "...\""},
        {{"--events-json", dir.path().string()}, kExitBadValue, "cannot be written: Is a directory"},
        {{"--events-json", (dir / "no" / "events.json").string()},
         kExitBadValue,
         "No such file or directory"},
        {{"--audio-out", dir.path().string()},
         kExitBadValue,
         "--audio-out " + dir.path().string() + ": cannot be written"},
        {{"--store", (dir / "a-file" / "prefs.sqlite").string()}, kExitStoreRefused, "cannot be written"},
        {{"--races", huge}, 0, std::string(80, '9') + "..."},
        {{"--races", "0"}, 0, "--races"},
        {{"--upgrade", "everything"}, 0, "--upgrade"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1].substr(0, 60));
        const SimRun run = Run(c.args);
        if (c.status == 0) {
            EXPECT_GE(run.status, 100);
        } else {
            EXPECT_EQ(run.status, c.status);
        }
        EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err.substr(0, 400);
        EXPECT_LT(run.err.size(), 600u) << run.err.substr(0, 400);
        EXPECT_EQ(run.out.find("race 1"), std::string::npos) << "raced before refusing";
    }
    EXPECT_FALSE(fs::exists(dir / "no"));
}

TEST_F(SimProcessTest, AProfileInUseByAnotherRunningGameIsRefusedAndLeftAsItWas) {
    // A second game on the profile of one that is racing.
    const pid_t first = Start({"--store", store.string(), "--races", "1000000"});
    const auto lock = PreferenceStore::LockPath(store);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ReadBytes(lock) != std::to_string(first) + "\n" && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(ReadBytes(lock), std::to_string(first) + "\n");
    const fs::path second = dir / "second";
    const pid_t other = fork();
    if (other == 0) {
        // Its own output files, so the first game's are left alone.
        const int out = open((second.string() + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open((second.string() + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        alarm(60);
        execl(DRAGRACE_SIM, DRAGRACE_SIM, "--store", store.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(other, &status, 0);
    kill(first, SIGKILL);
    Wait(first);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kExitStoreRefused);
    EXPECT_EQ(ReadBytes(second.string() + ".err"),
              "this profile is in use by another running game (pid " + std::to_string(first) + ")\n");
    EXPECT_EQ(ReadBytes(second.string() + ".out"), "");

    // The same while a game holds the profile without writing: its files do not change.
    PreferenceStore holder(store);
    holder.Flush();
    const std::string before = Bytes(store);
    const SimRun refused = Run({"--store", store.string()});
    EXPECT_EQ(refused.status, kExitStoreRefused);
    EXPECT_EQ(refused.err,
              "this profile is in use by another running game (pid " + std::to_string(getpid()) + ")\n");
    EXPECT_EQ(Bytes(store), before);
}

TEST_F(SimProcessTest, AStoreOfANewerVersionIsRefusedAndNeverMovedOrReset) {
    {
        PreferenceStore profile(store);
        profile.SetInt("GameSettings#goldCount", 1234);
    }
    Sql(store, "PRAGMA user_version=5");
    const std::string before = Bytes(store);
    const SimRun run = Run({"--store", store.string()});
    EXPECT_EQ(run.status, kExitStoreRefused);
    EXPECT_EQ(run.err,
              "this profile was written by a newer version of the game (store version 5); this game reads "
              "version 1\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Bytes(store), before);
    for (const auto& entry : fs::directory_iterator(store.parent_path())) {
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
    }
}

TEST_F(SimProcessTest, AStoreThatCannotBeWrittenIsRefusedWithThePathAndTheReason) {
    {
        PreferenceStore profile(store);
        profile.SetInt("GameSettings#goldCount", 1234);
    }
    fs::remove(PreferenceStore::LockPath(store));
    const std::string before = Bytes(store);
    const std::string line = "the profile '" + store.string() + "' cannot be written: ";

    // A read-only file, for a player who is not root (root writes through permissions). Run as root
    // from a checkout nobody else may enter (a home folder of mode 700), the other user cannot reach
    // the program, and this half cannot be set up.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        chmod((store.string() + suffix).c_str(), 0444);
    }
    chmod(store.parent_path().c_str(), 0777);
    const SimRun readOnlyFile = Run({"--store", store.string()}, [] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0 || access(DRAGRACE_SIM, X_OK) != 0)) {
            _exit(kCannotSetUp);
        }
    });
    if (readOnlyFile.status != kCannotSetUp) {
        EXPECT_EQ(readOnlyFile.status, kExitStoreRefused) << readOnlyFile.err;
        EXPECT_TRUE(readOnlyFile.err.starts_with(line)) << readOnlyFile.err;
        EXPECT_NE(readOnlyFile.err.find("read-only"), std::string::npos) << readOnlyFile.err;
        EXPECT_EQ(Bytes(store), before);
    }
    fs::remove(PreferenceStore::LockPath(store));

    // A read-only mount, in a mount namespace of the child's own where the machine allows one.
    const fs::path folder = store.parent_path();
    const SimRun readOnlyMount = Run({"--store", store.string()}, [&] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            _exit(kCannotSetUp);
        }
    });
    if (readOnlyMount.status != kCannotSetUp) {
        EXPECT_EQ(readOnlyMount.status, kExitStoreRefused) << readOnlyMount.err;
        EXPECT_TRUE(readOnlyMount.err.starts_with(line)) << readOnlyMount.err;
        EXPECT_NE(readOnlyMount.err.find("Read-only file system"), std::string::npos) << readOnlyMount.err;
        EXPECT_EQ(Bytes(store), before);
    }
    if (readOnlyFile.status == kCannotSetUp && readOnlyMount.status == kCannotSetUp) {
        GTEST_SKIP() << "neither another user nor a private mount is available here";
    }
}

// A disk that fills up during a career: the child may write no file past 32 KiB (the size at which
// SQLite makes the journal's shared-memory file, so the store opens), and the journal reaches that
// after a few dozen races. The run plays on with the progress in memory and ends saying how many
// saves failed.
TEST_F(SimProcessTest, SavesThatFailOnAFullDiskEndTheRunWithTheirCount) {
    const SimRun run = Run({"--store", store.string(), "--races", "60"}, [] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 32 * 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_EQ(run.status, kExitSavesFailed) << run.err.substr(0, 400);
    const std::string tail =
        " saves of the store '" + store.string() + "' failed; the last progress is not on disk\n";
    const auto line = run.err.find("error: ");
    ASSERT_NE(line, std::string::npos) << run.err.substr(0, 400);
    const auto end = run.err.find('\n', line);
    const std::string said = run.err.substr(line, end - line + 1);
    EXPECT_TRUE(said.ends_with(tail)) << said;
    EXPECT_GE(std::stoi(said.substr(7)), 1) << said;
    EXPECT_NE(run.out.find("race 60:"), std::string::npos);  // played on, the progress kept in memory
    // What reached the disk is a whole store: the races saved before the disk filled up.
    const PreferenceStore saved(store, PreferenceStore::OpenMode::ReadOnly);
    EXPECT_GE(saved.GetInt("GameSettings#gamesCount"), 1);
    EXPECT_LT(saved.GetInt("GameSettings#gamesCount"), 60);
}

TEST_F(SimProcessTest, StoredValuesOfAnotherTypeOrAtTheTopOfTheirRangeArePlayedOnSafely) {
    const struct {
        const char* name;
        std::function<void(PreferenceStore&)> prepare;
        const char* sql;  // run on the file after prepare, when set
        std::vector<std::string> args;
        std::vector<std::string> printed;
        std::vector<std::pair<std::string, std::string>> stored;  // key, value afterwards
    } cases[] = {
        {"gold as the text 5000",
         [](PreferenceStore& s) { s.SetString("GameSettings#goldCount", "5000"); },
         nullptr,
         {},
         {"gold 5530"},
         {{"GameSettings#goldCount", "5530"}}},
        {"gold as the real 5000.0",
         [](PreferenceStore& s) { s.SetFloat("GameSettings#goldCount", 5000.0f); },
         nullptr,
         {},
         {"gold 5530"},
         {{"GameSettings#goldCount", "5530"}}},
        {"gold as a word",
         [](PreferenceStore& s) { s.SetString("GameSettings#goldCount", "lots"); },
         nullptr,
         {},
         {"gold 530"},
         {{"GameSettings#goldCount", "530"}, {"GameSettings#goldCount#unreadable", "lots"}}},
        {"gold beyond 32 bits",
         [](PreferenceStore& s) { s.SetInt("GameSettings#goldCount", 1); },
         "UPDATE prefs SET value = 5000000000 WHERE key = 'GameSettings#goldCount'",
         {},
         {"gold 530"},
         {{"GameSettings#goldCount#unreadable", "5000000000"}}},
        {"gold at the top",
         [](PreferenceStore& s) { s.SetInt("GameSettings#goldCount", INT_MAX - 100); },
         nullptr,
         {},
         {"gold 2147483647"},
         {{"GameSettings#goldCount", "2147483647"}}},
        {"counts at the top",
         [](PreferenceStore& s) {
             s.SetInt("GameSettings#gamesCount", INT_MAX);
             s.SetInt("GameSettings#sessionCount", INT_MAX);
             s.SetInt("GameSettings#upgradeGameIndex", INT_MIN);
         },
         nullptr,
         {"--races", "2"},
         {"race 2: place"},
         {{"GameSettings#gamesCount", "2147483647"}, {"GameSettings#sessionCount", "2147483647"}}},
        // Prices of the next levels are far past the int range: they stop at its top, never wrap to a
        // negative price that would pay the player for a level.
        {"levels at the top",
         [](PreferenceStore& s) {
             s.SetInt("GameSettings#goldCount", INT_MAX);
             s.SetInt("GameSettings#accelerationUpgradesCount", INT_MAX - 1);
             s.SetInt("GameSettings#nitroUpgradesCount", INT_MAX - 1);
             s.SetInt("GameSettings#engineUpgradesCount", INT_MAX);
         },
         nullptr,
         {"--races", "2", "--upgrade", "auto"},
         {"bought speed for 2147483647"},
         {{"GameSettings#accelerationUpgradesCount", "2147483647"},
          {"GameSettings#nitroUpgradesCount", "2147483646"},
          {"GameSettings#engineUpgradesCount", "2147483647"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(store.parent_path());
        {
            PreferenceStore profile(store);
            c.prepare(profile);
        }
        if (c.sql != nullptr) {
            Sql(store, c.sql);
        }
        std::vector<std::string> args = {"--store", store.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const SimRun run = Run(args);
        EXPECT_EQ(run.status, 0) << run.err;
        for (const std::string& text : c.printed) {
            EXPECT_NE(run.out.find(text), std::string::npos) << run.out;
        }
        EXPECT_EQ(run.out.find("for -"), std::string::npos) << run.out;
        const PreferenceStore after(store, PreferenceStore::OpenMode::ReadOnly);
        for (const auto& [key, value] : c.stored) {
            const auto entry = after.Find(key);
            ASSERT_TRUE(entry) << key;
            EXPECT_EQ(entry->text, value) << key;
        }
    }
}

TEST_F(SimProcessTest, RemotePricesOutOfRangeFallBackToTheDefaults) {
    const fs::path data = dir / "data";
    fs::copy(engine::Resources::DataFolder(), data, fs::copy_options::recursive);
    WriteBytes(data / "remote_config.json",
               R"({"FirstPlaceAward": 500, "LevelRewardMultiplier": 30, "UpgradeSpeedCost": 2147483647,)"
               R"( "UpgradeNitroCost": -200, "UpgradeEngineCost": 0})");
    const SimRun run =
        Run({"--data", data.string(), "--store", store.string(), "--races", "3", "--upgrade", "auto"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The defaults: nitro 200, then speed 300.
    EXPECT_NE(
        run.out.find("race 2: place 1, time 11.33, reward 560, gold 890, levels speed 0 nitro 1 engine 0"),
        std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("bought nitro for 200"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("bought speed for 300"), std::string::npos) << run.out;
    for (const char* key : {"UpgradeSpeedCost", "UpgradeNitroCost", "UpgradeEngineCost"}) {
        EXPECT_NE(run.err.find(key), std::string::npos) << key << ": " << run.err;
    }
}

TEST_F(SimProcessTest, ARaceSceneThatFailsToBuildStopsTheRunWithItsError) {
    const fs::path data = dir / "data";
    fs::copy(engine::Resources::DataFolder(), data, fs::copy_options::recursive);
    WriteBytes(
        data / "Race" / "Track.json",
        R"({"m_laneCount": 0, "m_laneSpacing": 3, "m_finishDistance": 400, "m_slowmotionDistance": 380})");
    const SimRun run = Run({"--data", data.string(), "--store", store.string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("error: Scene 'Assets/RaceScene.orvane' failed to build: "), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("Track.json: field 'm_laneCount'"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("race 1:"), std::string::npos);
}

TEST_F(SimProcessTest, RecordingTheSoundChangesNothingOfTheRaces) {
    const std::vector<std::string> race{"--seed", "7", "--races", "2", "--upgrade", "auto"};
    const auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = race;
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    };
    const SimRun silent = Run(with({"--events-json", (dir / "silent.json").string()}));
    ASSERT_EQ(silent.status, 0) << silent.err;
    const std::string silentEvents = ReadBytes(dir / "silent.json");
    // The recording builds the cars' presentation for their sounds; the races are the rules' alone.
    const SimRun heard = Run(
        with({"--events-json", (dir / "heard.json").string(), "--audio-out", (dir / "run.wav").string()}));
    ASSERT_EQ(heard.status, 0) << heard.err;
    EXPECT_EQ(heard.out, silent.out);
    EXPECT_GT(silentEvents.size(), 1000u);
    EXPECT_TRUE(ReadBytes(dir / "heard.json") == silentEvents) << "the event logs differ";
    // Two whole races at 48 kHz, 16-bit stereo.
    EXPECT_GT(fs::file_size(dir / "run.wav"), 2u * 15u * 48000u * 4u);
}

}  // namespace
