// The desktop game's sound on SDL's offscreen driver (which rasterises every frame, hence a picture
// test): --audio-out writes the whole run's mix, --no-sound says so once and plays nothing.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "apps/dragrace/DesktopApp.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OggFile.h"
#include "engine/audio/WavFile.h"
#include "engine/log/Log.h"
#include "engine/prefs/DevicePreferences.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Engine.h"
#include "engine/services/Device.h"
#include "game/audio/SoundsManager.h"
#include "game/progress/GameSettings.h"
#include "host/GameHost.h"
#include "host/play/PlaySession.h"
#include "tests/engine/audio/SignalMeasure.h"
#include "tests/support/TempDir.h"

namespace dragrace {
namespace {

using namespace engine::testing;

class DesktopSoundTest : public ::testing::Test {
protected:
    DesktopSoundTest() {
        engine::ResetDevice();
        options.store = dir.path() / "prefs.sqlite";
        options.size = WindowSize{320, 180};
        options.seed = 7;
    }
    ~DesktopSoundTest() override {
        app.reset();
        engine::SetDevicePreferencesPath({});
    }
    // Opens the game and ticks until the session has run `seconds` since the menu first showed.
    void RunFor(double seconds) {
        app = std::make_unique<DesktopApp>(options);
        ASSERT_TRUE(app->fixedFrames());
        for (int i = 0; i < 2000; ++i) {
            const auto time = app->session().sessionTime();
            if (time && *time >= seconds) {
                return;
            }
            ASSERT_TRUE(app->Tick());
        }
        FAIL() << "the menu did not run for " << seconds << " s";
    }

    engine::CaptureLogSink log;
    engine::testing::TempDir dir;
    AppOptions options;
    std::unique_ptr<DesktopApp> app;
};

TEST_F(DesktopSoundTest, AudioOutWritesTheWholeRunsMixWithTheMenuMusicAtItsLevel) {
    options.audioOut = dir.path() / "run.wav";
    // The sound switched off in the store: the menu music alone is heard.
    engine::SetDevicePreferencesPath(options.store);
    game::GameSettings::m_Instance().LoadSettings();
    game::GameSettings::m_Instance().m_soundEnabled(false);
    engine::DevicePreferences().Flush();
    // The menu music's loop once over after the menu opens.
    const auto music = engine::LoadOggFile(engine::Resources::DataFolder() / "Audio" / "music_menu.ogg");
    const double loop = music->length();
    RunFor(loop + 0.5);
    const double runSeconds = app->host().audio()->system().time();
    const int frames = app->framesStepped();
    app.reset();

    const auto mix = engine::LoadWavFile(dir.path() / "run.wav");
    EXPECT_EQ(mix->sampleRate(), 48000);
    EXPECT_EQ(mix->channels(), 2);
    // Every stepped frame's sound, from the first frame to the last.
    EXPECT_NEAR(mix->length(), frames / 60.0, 1.0 / 60.0);
    EXPECT_NEAR(mix->length(), runSeconds, 1.0 / 60.0);
    // Over the last whole loop the menu music plays at the menu snapshot's level (Audio/GameMixer.json:
    // Master -6 dB, Music 0 dB).
    const std::vector<float> left = ChannelOf(mix->samples(), 2, 0);
    const auto from = static_cast<std::size_t>((mix->length() - loop) * 48000.0);
    const double level = Decibels(Rms(Window(left, from, static_cast<std::size_t>(loop * 48000.0))) /
                                  Rms(ChannelOf(music->samples(), music->channels(), 0)));
    EXPECT_NEAR(level, -6.0, 0.5);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(DesktopSoundTest, InTheBackgroundTheSoundWaitsAndGoesOnWhereItStopped) {
    options.audioOut = dir.path() / "run.wav";
    RunFor(1.0);
    engine::AudioSystem& audio = app->host().audio()->system();
    const double before = audio.time();
    const auto focus = [&](SDL_WindowEventID what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(what);
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        ASSERT_TRUE(app->Tick());
    };
    focus(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(audio.paused());
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(app->Tick());
    }
    EXPECT_DOUBLE_EQ(audio.time(), before) << "nothing is mixed in the background";
    focus(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(audio.paused());
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(app->Tick());
    }
    app.reset();
    // The recording runs on across the pause without a gap or a jump.
    const auto mix = engine::LoadWavFile(dir.path() / "run.wav");
    const std::vector<float> left = ChannelOf(mix->samples(), 2, 0);
    const auto at = static_cast<std::size_t>(before * 48000.0);
    const double rmsBefore = Rms(Window(left, at - 4800, 4800));
    const double rmsAfter = Rms(Window(left, at, 4800));
    EXPECT_GT(rmsBefore, 0.01);
    EXPECT_NEAR(Decibels(rmsAfter / rmsBefore), 0.0, 3.0);
    EXPECT_LT(MaxStep(Window(left, at - 480, 960)), 3.0f * MaxStep(Window(left, at - 4800, 4320)));
}

TEST_F(DesktopSoundTest, NoSoundSaysSoOnceAndTheSoundRunsWithoutADevice) {
    options.noSound = true;
    RunFor(1.0);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "--no-sound"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    ASSERT_NE(app->host().audio(), nullptr);
    EXPECT_TRUE(app->host().audio()->system().silent());
    // The menu music keeps its clock, unheard.
    const auto* sounds = app->engine().FindObjectOfType<game::SoundsManager>(true);
    ASSERT_NE(sounds, nullptr);
    ASSERT_NE(sounds->m_mainMenuSound.get(), nullptr);
    EXPECT_TRUE(sounds->m_mainMenuSound->isPlaying());
    EXPECT_GT(sounds->m_mainMenuSound->time(), 0.9f);
}

// The game as a player starts it: on a machine without sound its stderr holds the one line saying
// so and nothing of what OpenAL Soft and ALSA print while they look for a device; with sound, none.
TEST(GameSound, AMachineWithoutSoundGetsOneLine) {
    engine::testing::TempDir dir;
    const std::string err = (dir.path() / "stderr.txt").string();
    const std::string command = "env SDL_VIDEODRIVER=offscreen '" DRAGRACE_APP "' --store '" +
                                (dir.path() / "prefs.sqlite").string() +
                                "' --size 320x180 --exit-after 0.5 > /dev/null 2> '" + err + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(err);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!text.empty()) {
        EXPECT_EQ(text, "[warning] No audio output device: the game runs silent\n");
    }
}

}  // namespace
}  // namespace dragrace
