#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "content/scenes/RaceScene.h"
#include "engine/audio/AudioClip.h"
#include "engine/log/Log.h"
#include "engine/prefs/DevicePreferences.h"
#include "engine/resources/Resources.h"
#include "engine/services/Device.h"
#include "game/audio/AudioResources.h"
#include "game/progress/GameSettings.h"
#include "game/race/DragRaceManager.h"
#include "host/GameHost.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavBytes.h"

namespace content {
namespace {

using engine::testing::Pcm16;
using engine::testing::Wav;

// The game installed in a temporary folder: its data folder links to the build's data folder, and the
// Sounds folder beside it holds a replacement for the "GO" sound only.
class RaceSceneSoundsTest : public ::testing::Test {
protected:
    RaceSceneSoundsTest() {
        std::filesystem::create_directory_symlink(DRAGRACE_DATA_DIR, dir / "game_Data");
        engine::Resources::SetDataFolder(dir / "game_Data");
        game::AudioResources::SetMobileOrEditorForTests(false);
        engine::testing::WriteBytes(dir / "Sounds" / "start0.wav",
                                    Wav(1, 1, 8000, 16, Pcm16({16384, -16384})));
        engine::ResetDevice();
        engine::SetDevicePreferencesPath(dir / "prefs.sqlite");
        game::GameSettings::m_Instance().LoadSettings();
        host = std::make_unique<::host::GameHost>();
    }
    ~RaceSceneSoundsTest() override {
        host.reset();
        engine::SetDevicePreferencesPath({});
        engine::Resources::SetDataFolder({});
        game::AudioResources::SetMobileOrEditorForTests(std::nullopt);
    }

    engine::CaptureLogSink log;
    engine::testing::TempDir dir;
    std::unique_ptr<::host::GameHost> host;
};

TEST_F(RaceSceneSoundsTest, TheCountdownTonesAreReplacedByTheFilesInTheSoundsFolder) {
    const RaceScene race = host->WaitForRaceScene();
    ASSERT_NE(race.manager, nullptr);
    game::DragRaceManager& manager = *race.manager;
    // The four files are read off the main thread, each on its own; wait for every answer (the
    // replaced clip and three missing files), however long a loaded machine takes.
    const auto answered = [&] {
        return manager.m_startCounterSound0->sampleRate() == 8000 &&
               log.Count(engine::LogLevel::Error, "error request") == 3;
    };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!answered() && std::chrono::steady_clock::now() < giveUp) {
        host->Frames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EQ(manager.m_startCounterSound0->name(), "start0");
    EXPECT_EQ(manager.m_startCounterSound0->samples(), (std::vector<float>{0.5f, -0.5f}));

    // The others keep their built-in tones, sized by the race scene's asset, and their missing files
    // are logged.
    const std::shared_ptr<const engine::AudioClip> kept[] = {
        manager.m_startCounterSound3, manager.m_startCounterSound2, manager.m_startCounterSound1};
    const char* names[] = {"start3", "start2", "start1"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(kept[i], nullptr);
        EXPECT_EQ(kept[i]->name(), names[i]);
        EXPECT_EQ(kept[i]->sampleRate(), engine::AudioClip::kToneSampleRate);
        EXPECT_FLOAT_EQ(kept[i]->length(), 0.2f);
        const std::string url = "file://" + (dir / "Sounds" / names[i]).string() + ".wav";
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "error request [" + url + ", "), 1) << url;
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "error request"), 3);
}

}  // namespace
}  // namespace content
