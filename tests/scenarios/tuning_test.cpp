// The race content's tuning, measured through the sim: how long a race takes and how fast the car
// gets at both ends of the upgrade range, what good shifting is worth, and the shape of the AI's
// curves. A change of the engine or AI assets that breaks these is a change of the game's feel.
#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <string>

#include "engine/log/Log.h"
#include "engine/prefs/DevicePreferences.h"
#include "game/race/CarAIConfig.h"
#include "host/sim/GameRun.h"

namespace host::sim {
namespace {

struct Measured {
    float time = 0.0f;
    float topSpeed = 0.0f;
};

// One race on a store with all three upgrade levels at `level`.
Measured Race(int level, std::optional<game::TransmissionUpRarity> grade, std::uint64_t seed = 1) {
    static std::atomic<int> counter{0};
    const auto folder = std::filesystem::temp_directory_path() /
                        ("sim-tuning-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(folder);
    engine::SetDevicePreferencesPath(folder / "prefs.sqlite");
    for (const char* key : {"GameSettings#accelerationUpgradesCount", "GameSettings#nitroUpgradesCount",
                            "GameSettings#engineUpgradesCount"}) {
        engine::DevicePreferences().SetInt(key, level);
    }
    engine::DevicePreferences().Flush();
    Measured measured;
    {
        engine::CaptureLogSink quiet;
        GameRunOptions options;
        options.storePath = folder / "prefs.sqlite";
        options.seed = seed;
        options.botGrade = grade;
        GameRun run(std::move(options));
        const RaceResult result = run.RunRace();
        EXPECT_TRUE(result.finished);
        measured = {result.time, result.topSpeed};
    }
    engine::SetDevicePreferencesPath({});
    std::filesystem::remove_all(folder);
    return measured;
}

TEST(TuningTest, RaceTimeAndTopSpeedAtBothEndsOfTheUpgrades) {
    const Measured base = Race(0, game::TransmissionUpRarity::Excellent);
    EXPECT_GE(base.time, 10.0f);
    EXPECT_LE(base.time, 14.0f);
    EXPECT_GE(base.topSpeed, 150.0f);
    EXPECT_LE(base.topSpeed, 220.0f);
    const Measured full = Race(50, game::TransmissionUpRarity::Excellent);
    EXPECT_GE(full.time, 7.0f);
    EXPECT_LE(full.time, 10.0f);
    EXPECT_GE(full.topSpeed, 280.0f);
    EXPECT_LE(full.topSpeed, 380.0f);
}

TEST(TuningTest, ExcellentShiftsBeatNormalShiftsByASecondAndAHalf) {
    const float excellent = Race(0, game::TransmissionUpRarity::Excellent).time;
    for (const std::uint64_t seed : {1u, 2u, 3u}) {  // Normal aims are drawn anew in every race
        EXPECT_GE(Race(0, game::TransmissionUpRarity::Normal, seed).time - excellent, 1.5f)
            << "seed " << seed;
    }
}

TEST(TuningTest, TheAiCurvesRiseOverEightRacesWithoutAnUpgrade) {
    const game::CarAIConfig config = game::CarAIConfig::FromAsset("Race/CarAIConfig");
    EXPECT_NEAR(config.m_difficultCurve.Evaluate(0.0f), 0.6f, 0.05f);
    EXPECT_NEAR(config.m_difficultCurve.Evaluate(8.0f), 1.0f, 1e-4f);
    EXPECT_NEAR(config.m_transmissionDifficultCurve.Evaluate(0.0f), 0.2f, 0.05f);
    EXPECT_NEAR(config.m_transmissionDifficultCurve.Evaluate(8.0f), 0.9f, 0.05f);
    float previousDifficulty = 0.0f;
    float previousLearned = 0.0f;
    for (int races = 0; races <= 12; ++races) {
        const float difficulty = config.m_difficultCurve.Evaluate(static_cast<float>(races));
        const float learned = config.m_transmissionDifficultCurve.Evaluate(static_cast<float>(races));
        EXPECT_GE(difficulty, previousDifficulty);
        EXPECT_GE(learned, previousLearned);
        EXPECT_LE(difficulty, 1.0f);
        previousDifficulty = difficulty;
        previousLearned = learned;
    }
}

}  // namespace
}  // namespace host::sim
