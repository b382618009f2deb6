// The run's sound as the host builds it, rendered through the loopback device and measured: the menu's
// music at the snapshots' levels, the tutorial's snapshots, the button clicks on their persistent
// source, and a headless host that builds no sound at all.
#include "host/GameAudio.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/scenes/RaceScene.h"
#include "content/scenes/RaceScreens.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OggFile.h"
#include "engine/log/Log.h"
#include "engine/prefs/DevicePreferences.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Engine.h"
#include "engine/services/Device.h"
#include "game/audio/AudioMixerController.h"
#include "game/audio/SoundsManager.h"
#include "game/progress/GameSettings.h"
#include "game/race/DragRaceManager.h"
#include "game/ui/UiAudio.h"
#include "host/GameHost.h"
#include "tests/engine/audio/SignalMeasure.h"
#include "tests/support/TempDir.h"

namespace host {
namespace {

using namespace engine::testing;

constexpr int kRate = 48000;

// The menu music's left channel: the RMS over any stretch of exactly one loop is the same wherever
// it starts, so its level in the mix is measured without aligning anything.
struct Loop {
    double rms;
    int frames;  // game frames one loop lasts
};
Loop MenuLoop() {
    const auto clip = engine::LoadOggFile(engine::Resources::DataFolder() / "Audio/music_menu.ogg");
    return {Rms(ChannelOf(clip->samples(), clip->channels(), 0)),
            static_cast<int>(std::lround(clip->length() * 60.0f))};
}

class GameAudioTest : public ::testing::Test {
protected:
    GameAudioTest() {
        engine::ResetDevice();
        engine::SetDevicePreferencesPath(dir / "prefs.sqlite");
        game::GameSettings::m_Instance().LoadSettings();
        host = std::make_unique<GameHost>(GameHostOptions{{GameAudioOptions::Output::Loopback, {}}});
        host->audio()->system().SetCapture([this](std::span<const float> block) {
            const auto left = ChannelOf(block, 2, 0);
            mix.insert(mix.end(), left.begin(), left.end());
        });
    }
    ~GameAudioTest() override {
        host.reset();
        engine::SetDevicePreferencesPath({});
    }

    // The level of the next `frames` frames, in decibels against `reference`.
    double LevelOver(int frames, double reference) {
        const std::size_t from = mix.size();
        host->Frames(frames);
        return Decibels(Rms(Window(mix, from, mix.size() - from)) / reference);
    }
    // The loudest sample of the next `frames` frames.
    float PeakOver(int frames) {
        const std::size_t from = mix.size();
        host->Frames(frames);
        return Peak(Window(mix, from, mix.size() - from));
    }

    engine::CaptureLogSink log;
    engine::testing::TempDir dir;
    std::unique_ptr<GameHost> host;
    std::vector<float> mix;
};

TEST_F(GameAudioTest, TheMenuMusicPlaysAtEachSnapshotsLevel) {
    host->WaitForRaceScene();
    host->Frames(30);
    const Loop menu = MenuLoop();
    // Audio/GameMixer.json: Master at -6 dB for headroom; Music at 0 dB in the menu, -14 dB in the
    // tutorial, -9 dB in the race.
    EXPECT_NEAR(LevelOver(menu.frames, menu.rms), -6.0, 0.5);
    auto* tutorial = host->project().TryResolve<game::TutorialMixer>();
    ASSERT_NE(tutorial, nullptr);
    tutorial->TransitionTo(game::TutorialMixer::Snapshot::InTutorial, 0.0f);
    host->Frames(2);
    EXPECT_NEAR(LevelOver(menu.frames, menu.rms), -20.0, 0.5);
    tutorial->TransitionTo(game::TutorialMixer::Snapshot::InGame, 0.0f);
    host->Frames(2);
    EXPECT_NEAR(LevelOver(menu.frames, menu.rms), -15.0, 0.5);
    // The music switch silences the Music group.
    game::GameSettings::m_Instance().m_musicEnabled(false);
    host->Frames(2);
    EXPECT_LT(PeakOver(30), 1e-4f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(GameAudioTest, AButtonClickIsHeardToItsEndAcrossASceneReloadAndTheSoundSwitchSilencesIt) {
    game::GameSettings::m_Instance().m_musicEnabled(false);
    const content::RaceScene race = host->WaitForRaceScene();
    content::RaceScreens* screens = content::FindRaceScreens(race.scene);
    ASSERT_NE(screens, nullptr);
    host->Frames(10);
    ASSERT_LT(PeakOver(10), 1e-4f);

    // The settings screen's close button: a click and nothing else. Its tail (25 to 45 ms in) is
    // what a source ended with the scene would cut off.
    struct Click {
        double whole;
        double tail;
    };
    const auto click = [&](bool reload) {
        EXPECT_TRUE(screens->ClickButton("SettingsButton"));
        host->Frames(10);
        const std::size_t from = mix.size();
        EXPECT_TRUE(screens->ClickButton("SettingsCloseButton"));
        if (reload) {
            host->RestartRace(race);
        }
        host->Frames(12);
        return Click{Rms(Window(mix, from, mix.size() - from)),
                     Rms(Window(mix, from + kRate * 25 / 1000, kRate * 20 / 1000))};
    };
    const Click plain = click(false);
    EXPECT_GT(Decibels(plain.whole), -45.0);
    EXPECT_GT(Decibels(plain.tail), -80.0);
    // The click's source is the run's, not the scene's: the reload does not cut it short.
    const Click reloading = click(true);
    EXPECT_NEAR(Decibels(reloading.whole / plain.whole), 0.0, 0.5);
    EXPECT_NEAR(Decibels(reloading.tail / plain.tail), 0.0, 0.5);

    const content::RaceScene reloaded = host->WaitForRaceScene();
    screens = content::FindRaceScreens(reloaded.scene);
    ASSERT_NE(screens, nullptr);
    game::GameSettings::m_Instance().m_soundEnabled(false);
    EXPECT_LT(click(false).whole, 1e-5);
}

TEST_F(GameAudioTest, TheCarouselSwipesWithItsOwnSoundOverTheClick) {
    game::GameSettings::m_Instance().m_musicEnabled(false);
    const content::RaceScene race = host->WaitForRaceScene();
    content::RaceScreens* screens = content::FindRaceScreens(race.scene);
    ASSERT_NE(screens, nullptr);
    host->Frames(10);
    // From 0.1 s to 0.3 s after a press: past the click (45 ms), within the swipe (0.32 s).
    const auto afterClick = [&](const char* button) {
        const std::size_t from = mix.size();
        EXPECT_TRUE(screens->ClickButton(button));
        host->Frames(60);
        return Rms(Window(mix, from + kRate / 10, kRate / 5));
    };
    EXPECT_LT(afterClick("SettingsButton"), 1e-5);
    EXPECT_TRUE(screens->ClickButton("SettingsCloseButton"));
    host->Frames(10);
    EXPECT_GT(Decibels(afterClick("NextCarButton")), -50.0);
}

TEST(GameAudioHeadlessTest, AHostWithoutSoundBuildsNone) {
    engine::CaptureLogSink log;
    engine::testing::TempDir dir;
    engine::ResetDevice();
    engine::SetDevicePreferencesPath(dir / "prefs.sqlite");
    game::GameSettings::m_Instance().LoadSettings();
    {
        GameHost host;
        const content::RaceScene race = host.WaitForRaceScene();
        EXPECT_EQ(host.audio(), nullptr);
        EXPECT_EQ(host.project().TryResolve<engine::AudioSystem>(), nullptr);
        EXPECT_EQ(host.project().TryResolve<game::AudioMixerController>(), nullptr);
        EXPECT_EQ(host.project().TryResolve<game::UiAudioSource>(), nullptr);
        EXPECT_EQ(host.engine().FindObjectOfType<game::SoundsManager>(true), nullptr);
        EXPECT_EQ(host.engine().FindObjectOfType<engine::AudioSource>(true), nullptr);
        EXPECT_EQ(race.manager->m_startCounterSound.get(), nullptr);
    }
    engine::SetDevicePreferencesPath({});
}

TEST(GameAudioHeadlessTest, ASilentHostBuildsTheSoundAndPlaysNothing) {
    engine::CaptureLogSink log;
    engine::testing::TempDir dir;
    engine::ResetDevice();
    engine::SetDevicePreferencesPath(dir / "prefs.sqlite");
    game::GameSettings::m_Instance().LoadSettings();
    {
        GameHost host(GameHostOptions{GameAudioOptions::ForGame(true)});
        const content::RaceScene race = host.WaitForRaceScene();
        ASSERT_NE(host.audio(), nullptr);
        EXPECT_TRUE(host.audio()->system().silent());
        const game::SoundsManager* sounds = host.engine().FindObjectOfType<game::SoundsManager>(true);
        ASSERT_NE(sounds, nullptr);
        // The menu music keeps its clock without a device.
        ASSERT_NE(sounds->m_mainMenuSound.get(), nullptr);
        const float started = sounds->m_mainMenuSound->time();
        host.Frames(60);
        EXPECT_TRUE(sounds->m_mainMenuSound->isPlaying());
        EXPECT_NEAR(sounds->m_mainMenuSound->time() - started, 1.0f, 0.01f);
        EXPECT_NE(race.manager->m_startCounterSound.get(), nullptr);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    }
    engine::SetDevicePreferencesPath({});
}

TEST(GameAudioOptionsTest, TheGameAppsSwitchesChooseTheOutput) {
    using Output = GameAudioOptions::Output;
    EXPECT_EQ(GameAudioOptions::ForGame(false).output, Output::Speakers);
    EXPECT_EQ(GameAudioOptions::ForGame(true).output, Output::Silent);
    const GameAudioOptions recorded = GameAudioOptions::ForGame(false, "run.wav");
    EXPECT_EQ(recorded.output, Output::Loopback);
    EXPECT_EQ(recorded.recordTo, "run.wav");
}

}  // namespace
}  // namespace host
