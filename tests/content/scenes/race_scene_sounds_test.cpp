#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <thread>

#include "content/audio/GameClips.h"
#include "content/scenes/RaceScene.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OggFile.h"
#include "engine/audio/WavWriter.h"
#include "engine/log/Log.h"
#include "engine/prefs/DevicePreferences.h"
#include "engine/resources/Resources.h"
#include "engine/services/Device.h"
#include "game/audio/AudioResources.h"
#include "game/audio/SoundsManager.h"
#include "game/presentation/CarView.h"
#include "game/progress/GameSettings.h"
#include "game/race/DragRaceManager.h"
#include "host/GameHost.h"
#include "tests/engine/audio/SignalMeasure.h"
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

    // The others keep the data folder's clips, and their missing files are logged.
    const std::shared_ptr<const engine::AudioClip> kept[] = {
        manager.m_startCounterSound3, manager.m_startCounterSound2, manager.m_startCounterSound1};
    const char* names[] = {"start3", "start2", "start1"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(kept[i], nullptr);
        EXPECT_EQ(kept[i], GameClip(names[i]));
        EXPECT_EQ(kept[i]->name(), names[i]);
        EXPECT_FLOAT_EQ(kept[i]->length(), 0.2f);
        const std::string url = "file://" + (dir / "Sounds" / names[i]).string() + ".wav";
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "error request [" + url + ", "), 1) << url;
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "error request"), 3);
}

// A data folder that lacks the "GO" sound: the race scene's asset gives the tone that stands in (880 Hz
// for 0.6 s), and the missing file is named once, however many races load the scene.
class RaceSceneCountdownTest : public ::testing::Test {
protected:
    // The build's data folder without the "GO" sound: every entry linked but Audio/start0.wav.
    RaceSceneCountdownTest() {
        const std::filesystem::path built(DRAGRACE_DATA_DIR);
        std::filesystem::create_directories(dir / "data" / "Audio");
        for (const auto& entry : std::filesystem::directory_iterator(built)) {
            if (entry.path().filename() != "Audio") {
                std::filesystem::create_symlink(entry.path(), dir / "data" / entry.path().filename());
            }
        }
        for (const auto& entry : std::filesystem::directory_iterator(built / "Audio")) {
            if (entry.path().filename() != "start0.wav") {
                std::filesystem::create_symlink(entry.path(),
                                                dir / "data" / "Audio" / entry.path().filename());
            }
        }
        engine::Resources::SetDataFolder(dir / "data");
        engine::ResetDevice();
        engine::SetDevicePreferencesPath(dir / "prefs.sqlite");
        game::GameSettings::m_Instance().LoadSettings();
    }
    ~RaceSceneCountdownTest() override {
        engine::SetDevicePreferencesPath({});
        engine::Resources::SetDataFolder({});
    }

    engine::CaptureLogSink log;
    engine::testing::TempDir dir;
};

TEST_F(RaceSceneCountdownTest, AMissingCountdownFileIsReplacedByTheAssetsTone) {
    {
        ::host::GameHost host;
        for (int race = 0; race < 2; ++race) {
            const RaceScene scene = host.WaitForRaceScene();
            ASSERT_NE(scene.manager, nullptr);
            const std::shared_ptr<const engine::AudioClip> go = scene.manager->m_startCounterSound0;
            ASSERT_NE(go, nullptr);
            EXPECT_EQ(go->name(), "start0");
            EXPECT_NEAR(go->length(), 0.6f, 0.001f);
            EXPECT_NEAR(engine::testing::PeakFrequency(go->samples(), go->sampleRate()), 880.0, 880.0 * 0.02);
            // The other counts keep the data folder's files.
            EXPECT_EQ(scene.manager->m_startCounterSound3, GameClip("start3"));
            host.RestartRace(scene);
        }
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Audio/start0.wav: no such sound file"), 1);
}

// The installed game with its sound on the loopback device: the Sounds folder holds a truncated
// "3" and, for the menu music, the file a case gives.
class RaceSceneReplacedSoundsTest : public ::testing::Test {
protected:
    void Start(const std::string& menuMusicFile) {
        std::filesystem::create_directory_symlink(DRAGRACE_DATA_DIR, dir / "game_Data");
        engine::Resources::SetDataFolder(dir / "game_Data");
        game::AudioResources::SetMobileOrEditorForTests(false);
        const std::string start3 = ReadBytes(dir / "game_Data/Audio/start3.wav");
        engine::testing::WriteBytes(dir / "Sounds" / "start3.wav", start3.substr(0, start3.size() / 2));
        engine::testing::WriteBytes(dir / "Sounds" / "music_menu.wav", menuMusicFile);
        engine::ResetDevice();
        engine::SetDevicePreferencesPath(dir / "prefs.sqlite");
        game::GameSettings::m_Instance().LoadSettings();
        host = std::make_unique<::host::GameHost>(
            ::host::GameHostOptions{{::host::GameAudioOptions::Output::Loopback, {}}});
        host->audio()->system().SetCapture([this](std::span<const float> block) {
            const auto left = engine::testing::ChannelOf(block, 2, 0);
            mix.insert(mix.end(), left.begin(), left.end());
        });
    }
    ~RaceSceneReplacedSoundsTest() override {
        host.reset();
        engine::SetDevicePreferencesPath({});
        engine::Resources::SetDataFolder({});
        game::AudioResources::SetMobileOrEditorForTests(std::nullopt);
    }

    static std::string ReadBytes(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string Url(const char* name) const { return "file://" + (dir / "Sounds" / name).string() + ".wav"; }

    // Steps until both files have been answered, however long a loaded machine takes.
    void WaitForAnswers(const std::function<bool()>& musicAnswered) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!(log.Contains("error request [" + Url("start3")) && musicAnswered()) &&
               std::chrono::steady_clock::now() < giveUp) {
            host->Frames(1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    // The left channel's RMS over the next `seconds` of the menu, and that stretch.
    std::vector<float> Next(double seconds) {
        const std::size_t from = mix.size();
        host->Frames(static_cast<int>(std::lround(seconds * 60.0)));
        return {mix.begin() + static_cast<std::ptrdiff_t>(from), mix.end()};
    }

    engine::CaptureLogSink log;
    engine::testing::TempDir dir;
    std::unique_ptr<::host::GameHost> host;
    std::vector<float> mix;
};

TEST_F(RaceSceneReplacedSoundsTest, BrokenFilesAreNamedAndTheBuiltInClipsPlay) {
    // An Ogg Vorbis file where a WAV file belongs is as broken as a truncated one.
    Start(ReadBytes(std::filesystem::path(DRAGRACE_DATA_DIR) / "Audio/music_menu.ogg"));
    const RaceScene race = host->WaitForRaceScene();
    WaitForAnswers([&] { return log.Contains("error request [" + Url("music_menu")); });
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "error request [" + Url("start3") + ", "), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "error request [" + Url("music_menu") + ", "), 1);
    EXPECT_EQ(race.manager->m_startCounterSound3, GameClip("start3"));

    // The menu goes on with the data folder's music, at the menu snapshot's level (Master -6 dB, Music
    // 0 dB): the RMS over one whole loop is the same wherever the loop starts.
    const auto builtIn =
        engine::LoadOggFile(std::filesystem::path(DRAGRACE_DATA_DIR) / "Audio/music_menu.ogg");
    const double loopRms = engine::testing::Rms(engine::testing::ChannelOf(builtIn->samples(), 2, 0));
    const std::vector<float> menu = Next(builtIn->length());
    EXPECT_NEAR(engine::testing::Decibels(engine::testing::Rms(menu) / loopRms), -6.0, 0.5);
}

TEST_F(RaceSceneReplacedSoundsTest, AReplacementArrivingWhileItsSourcePlaysTakesOver) {
    const std::vector<float> tone = engine::testing::Sine(330.0, 2.0, 44100, 0.3);
    std::vector<float> stereo;
    for (const float sample : tone) {
        stereo.insert(stereo.end(), {sample, sample});
    }
    Start(engine::EncodeWav16(stereo, 44100, 2));
    host->WaitForRaceScene();
    const auto* sounds = host->engine().FindObjectOfType<game::SoundsManager>(true);
    ASSERT_NE(sounds, nullptr);
    ASSERT_NE(sounds->m_mainMenuSound.get(), nullptr);
    WaitForAnswers([&] {
        return sounds->m_mainMenuSound->clip()->sampleRate() == 44100 &&
               sounds->m_mainMenuSound->clip()->channels() == 2 &&
               sounds->m_mainMenuSound->clip()->frameCount() == tone.size();
    });
    EXPECT_TRUE(sounds->m_mainMenuSound->clip()->streamed());
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "error request [" + Url("music_menu")), 0);

    host->Frames(6);
    const std::vector<float> menu = Next(1.0);
    EXPECT_NEAR(engine::testing::PeakFrequency(menu, 48000), 330.0, 330.0 * 0.02);
    EXPECT_NEAR(engine::testing::Decibels(engine::testing::Rms(menu) / (0.3 / std::sqrt(2.0))), -6.0, 0.5);
}

// The installed game with the cars' presentation and its sound on the loopback device, the music
// switched off: the Sounds folder replaces the compact engine's loop (the first garage car idles on
// it) with a 330 Hz tone, and the shift with a click.
class RaceSceneCarSoundsTest : public ::testing::Test {
protected:
    RaceSceneCarSoundsTest() {
        std::filesystem::create_directory_symlink(DRAGRACE_DATA_DIR, dir / "game_Data");
        engine::Resources::SetDataFolder(dir / "game_Data");
        game::AudioResources::SetMobileOrEditorForTests(false);
        engine::testing::WriteBytes(
            dir / "Sounds" / "engine_loop_compact.wav",
            engine::EncodeWav16(engine::testing::Sine(330.0, 1.0, 44100, 0.5), 44100, 1));
        engine::testing::WriteBytes(
            dir / "Sounds" / "shift.wav",
            engine::EncodeWav16(engine::testing::Sine(2000.0, 0.05, 22050, 0.5), 22050, 1));
        engine::ResetDevice();
        engine::SetDevicePreferencesPath(dir / "prefs.sqlite");
        game::GameSettings::m_Instance().LoadSettings();
        game::GameSettings::m_Instance().m_musicEnabled(false);
        ::host::GameHostOptions options;
        options.audio = {::host::GameAudioOptions::Output::Loopback, {}};
        options.presentation = true;
        host = std::make_unique<::host::GameHost>(options);
        host->audio()->system().SetCapture([this](std::span<const float> block) {
            const auto left = engine::testing::ChannelOf(block, 2, 0);
            mix.insert(mix.end(), left.begin(), left.end());
        });
    }
    ~RaceSceneCarSoundsTest() override {
        host.reset();
        engine::SetDevicePreferencesPath({});
        engine::Resources::SetDataFolder({});
        game::AudioResources::SetMobileOrEditorForTests(std::nullopt);
    }

    engine::CaptureLogSink log;
    engine::testing::TempDir dir;
    std::unique_ptr<::host::GameHost> host;
    std::vector<float> mix;
};

TEST_F(RaceSceneCarSoundsTest, TheCarsClipsAreReplacedByTheFilesInTheSoundsFolder) {
    host->WaitForRaceScene();
    std::vector<game::CarView*> views;
    const auto replaced = [&] {
        views = host->engine().FindObjectsOfType<game::CarView>(true);
        for (const game::CarView* view : views) {
            const auto idle = view->m_audioSourceIdle->clip();
            if (idle->name() == "engine_loop_compact" && idle->sampleRate() != 44100) {
                return false;
            }
            if (view->m_audioSourceSwitchGear->clip()->sampleRate() != 22050) {
                return false;
            }
        }
        return !views.empty();
    };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!replaced() && std::chrono::steady_clock::now() < giveUp) {
        host->Frames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(replaced()) << "the replacements arrived";
    int compact = 0;
    for (const game::CarView* view : views) {
        const auto loop = view->m_audioSource->clip();
        EXPECT_EQ(loop->frameCount() == 44100, loop->name() == "engine_loop_compact") << loop->name();
        compact += loop->name() == "engine_loop_compact" ? 1 : 0;
        // No file: the data folder's clip.
        EXPECT_EQ(view->m_audioSourceNitroLoop->clip(), GameClip("nitro_loop"));
    }
    EXPECT_GT(compact, 0);
    // A missing file is logged by each garage car, as they all asked at once (overlapping requests
    // each read the file), and never again once answered.
    const std::string missing = "error request [file://" + (dir / "Sounds" / "nitro_loop").string();
    EXPECT_EQ(log.Count(engine::LogLevel::Error, missing), static_cast<int>(views.size()));

    // The garage's first car idles on the tone, which the menu plays at its restarted loop.
    host->Frames(30);
    const std::size_t from = mix.size();
    host->Frames(30);
    const std::span<const float> menu(mix.data() + from, mix.size() - from);
    EXPECT_NEAR(engine::testing::PeakFrequency(menu, 48000, 100.0), 330.0, 330.0 * 0.02);
    EXPECT_GT(engine::testing::Rms(menu), 0.01);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, missing), static_cast<int>(views.size()));
}

}  // namespace
}  // namespace content
