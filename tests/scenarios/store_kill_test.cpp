// A short career (three races, an upgrade bought between them) killed with SIGKILL at each of its
// store writes in turn. After every kill the store must be the unkilled career's store at that
// moment, and that store must hold whole game operations only: a race counted with its reward and
// record, a level with its price and the restart of the difficulty clock.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/prefs/DevicePreferences.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/progress/GameSettings.h"
#include "host/sim/GameRun.h"
#include "tests/support/TempDir.h"

namespace host::sim {
namespace {

using engine::PreferenceStore;
using nlohmann::json;

constexpr int kRaces = 3;

json Snapshot(const std::filesystem::path& file) {
    json entries = json::object();
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        return entries;
    }
    const PreferenceStore store(file, PreferenceStore::OpenMode::ReadOnly);
    for (const auto& entry : store.Entries()) {
        entries[entry.key] = entry.text;
    }
    return entries;
}

// In a child: a fresh launch of the game on `file` and the career; `onWrite` is told of every store
// write after the launch, with its number from 1. Returns the races' results.
std::vector<RaceResult> Career(const std::filesystem::path& file, const std::function<void(int)>& onWrite) {
    const engine::CaptureLogSink quiet;
    game::GameSettings::DestroyInstanceForTests();  // a new process: the settings are loaded afresh
    GameRunOptions options;
    options.storePath = file;
    options.autoUpgrade = true;
    GameRun run(options);
    int writes = 0;
    engine::DevicePreferences().AddWriteObserver([&](const PreferenceStore::Write&) { onWrite(++writes); });
    std::vector<RaceResult> results;
    for (int i = 0; i < kRaces; ++i) {
        results.push_back(run.RunRace());
    }
    return results;
}

// Runs body in a child process, which ends with _exit(status).
int InChild(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        int status = 9;
        try {
            status = body();
        } catch (...) {
        }
        _exit(status);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The whole-operation rules of a career with these results: gold is the rewards of the races counted
// less the prices of the levels held; a counted race has its record and learned table; the difficulty
// clock stands at the games count of the last purchase.
void ExpectWholeOperations(const json& store, const json& results) {
    const auto intOf = [&](const char* key) {
        return store.contains(key) ? std::stoi(store[key].get<std::string>()) : 0;
    };
    const int games = intOf("GameSettings#gamesCount");
    const int levels = intOf("GameSettings#accelerationUpgradesCount") +
                       intOf("GameSettings#nitroUpgradesCount") + intOf("GameSettings#engineUpgradesCount");
    ASSERT_LE(games, kRaces);
    int gold = 0;
    float best = 0.0f;
    for (int i = 0; i < games; ++i) {
        gold += results[i]["reward"].get<int>();
        const float time = results[i]["time"].get<float>();
        best = i == 0 ? time : std::min(best, time);
    }
    int bought = 0;
    int clock = 0;
    for (int i = 0; i < kRaces && bought < levels; ++i) {
        if (results[i]["cost"].get<int>() > 0) {
            gold -= results[i]["cost"].get<int>();
            clock = i;  // bought before race i + 1, when i races had been counted
            ++bought;
        }
    }
    EXPECT_EQ(bought, levels) << "levels nobody paid for";
    EXPECT_EQ(intOf("GameSettings#goldCount"), gold) << "gold and progress disagree";
    EXPECT_EQ(intOf("GameSettings#upgradeGameIndex"), clock);
    if (games > 0) {
        EXPECT_FLOAT_EQ(std::stof(store["GameSettings#timeRecord"].get<std::string>()), best);
        EXPECT_TRUE(store.contains("GameSettings#transmissionUpRarities"));
    } else {
        EXPECT_FALSE(store.contains("GameSettings#timeRecord"));
    }
}

TEST(StoreKillTest, AKillAtAnyWriteOfACareerLeavesWholeOperationsOnly) {
    engine::testing::TempDir dir;
    const auto reference = dir / "reference" / "prefs.sqlite";
    const auto referenceLog = dir / "reference.json";

    // The unkilled career: the store on disk as each write begins, and the races' results.
    ASSERT_EQ(
        InChild([&] {
            json written = json::array();
            const auto results = Career(reference, [&](int) { written.push_back(Snapshot(reference)); });
            json report = {{"written", written}, {"results", json::array()}};
            for (const RaceResult& race : results) {
                if (!race.finished) {
                    return 2;
                }
                const auto cost =
                    race.upgrade.empty() ? 0 : std::stoi(race.upgrade.substr(race.upgrade.rfind(' ') + 1));
                report["results"].push_back({{"reward", race.reward}, {"time", race.time}, {"cost", cost}});
            }
            report["final"] = Snapshot(reference);
            std::ofstream(referenceLog) << report.dump();
            return 0;
        }),
        0);
    const json report = json::parse(std::ifstream(referenceLog));
    const json& written = report["written"];
    const json& results = report["results"];
    ASSERT_GE(written.size(), 10u);
    // At least one upgrade was bought, so purchases are among the killed operations.
    ASSERT_TRUE(std::any_of(results.begin(), results.end(), [](const json& r) { return r["cost"] > 0; }));
    ExpectWholeOperations(report["final"], results);

    for (std::size_t k = 1; k <= written.size(); ++k) {
        SCOPED_TRACE("killed at write " + std::to_string(k) + " of " + std::to_string(written.size()));
        const auto file = dir / ("kill-" + std::to_string(k)) / "prefs.sqlite";
        const int status = InChild([&] {
            Career(file, [&](int write) {
                if (write == static_cast<int>(k)) {
                    raise(SIGKILL);
                }
            });
            return 0;
        });
        ASSERT_EQ(status, 128 + SIGKILL);
        const json killed = Snapshot(file);
        EXPECT_EQ(killed, written[k - 1]) << "not the unkilled career's store at that write";
        ExpectWholeOperations(killed, results);
        // The killed game's lock went with it: the next launch plays on.
        EXPECT_NO_THROW(PreferenceStore{file});
        std::filesystem::remove_all(file.parent_path());
    }
}

}  // namespace
}  // namespace host::sim
