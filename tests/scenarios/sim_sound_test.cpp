// Whole sim races rendered through the loopback device into a WAV file, as `dragrace-sim --audio-out`
// writes them, and measured: the countdown's beeps at the moments its texts show, the music at the
// levels of the game and reward snapshots, and the sound switch silencing the Sound group across
// scene reloads and a new run on the same store.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/OggFile.h"
#include "engine/audio/WavFile.h"
#include "engine/log/Log.h"
#include "engine/prefs/DevicePreferences.h"
#include "engine/resources/Resources.h"
#include "game/progress/GameSettings.h"
#include "game/race/DragRaceManager.h"
#include "host/sim/GameRun.h"
#include "tests/engine/audio/SignalMeasure.h"
#include "tests/support/TempDir.h"

namespace host::sim {
namespace {

using namespace engine::testing;
using RaceState = game::DragRaceManager::RaceState;

constexpr int kRate = 48000;
// The game mixer's Music levels (Audio/GameMixer.json, Master -6 dB included): in a race and on the
// reward screen.
constexpr double kInGameMusicDb = -15.0;
constexpr double kInRewardMusicDb = -8.0;

// A folder of its own per test for the store and the recordings, removed afterwards.
class Folder : public engine::testing::TempDir {
public:
    ~Folder() { engine::SetDevicePreferencesPath({}); }
};

// A countdown text and the real time of the run (the recording's clock) at which it showed.
struct Cue {
    std::string text;
    double time;
};

// One run of races whose cues are noted as they show.
struct Recorder {
    GameRun* run;
    std::vector<std::vector<Cue>> races;
    double gameOverTime = 0.0;

    void OnText(const std::string& text, engine::Color) {
        if (text == "3" || text == "2" || text == "1" || text == "GO") {
            races.back().push_back({text, run->engine().time().realtimeAsDouble()});
        }
    }
    void OnState(RaceState, RaceState to) {
        if (to == RaceState::GameOver) {
            gameOverTime = run->engine().time().realtimeAsDouble();
        }
    }
};

GameRunOptions Recording(const Folder& folder, const std::string& wav) {
    GameRunOptions options;
    options.storePath = folder / "prefs.sqlite";
    options.seed = 5;
    options.audio = {GameAudioOptions::Output::Loopback, folder / wav};
    return options;
}

struct Rendered {
    // The sound switch as the run found it in the store.
    bool soundEnabledAtStart = true;
    std::vector<std::vector<Cue>> races;
    // Real seconds of the game-over screen after the last race, before its continue.
    double rewardFrom = 0.0;
    std::vector<float> left;
};

// Runs `races` races (and then `rewardSeconds` on the last one's reward screen), the switches set
// before the first race where given, and reads back the recording once the run has closed it.
Rendered Play(GameRunOptions options, int races, std::optional<bool> sound, std::optional<bool> music,
              double rewardSeconds = 0.0) {
    engine::CaptureLogSink quiet;
    const std::filesystem::path wav = options.audio.recordTo;
    Rendered rendered;
    {
        GameRun run(std::move(options));
        game::GameSettings& settings = game::GameSettings::m_Instance();
        rendered.soundEnabledAtStart = settings.m_soundEnabled();
        if (sound) {
            settings.m_soundEnabled(*sound);
        }
        if (music) {
            settings.m_musicEnabled(*music);
        }
        Recorder recorder{&run, {}};
        for (int i = 0; i < races; ++i) {
            run.BeginRace();
            recorder.races.emplace_back();
            auto text = run.manager()->m_onHudText.SubscribeScoped({&recorder, &Recorder::OnText});
            auto state =
                run.manager()->m_raceState.m_onStateChange.SubscribeScoped({&recorder, &Recorder::OnState});
            while (run.StepRace()) {
            }
            if (i + 1 == races) {
                for (int frame = 0; frame < static_cast<int>(rewardSeconds * 60.0); ++frame) {
                    run.engine().Step(GameRun::kFrame);
                }
            }
            text.Reset();
            state.Reset();
            run.EndRace();
        }
        rendered.races = recorder.races;
        rendered.rewardFrom = recorder.gameOverTime;
    }
    const auto clip = engine::LoadWavFile(wav);
    EXPECT_EQ(clip->sampleRate(), kRate);
    rendered.left = ChannelOf(clip->samples(), clip->channels(), 0);
    return rendered;
}

std::span<const float> At(const std::vector<float>& left, double from, double seconds) {
    return Window(left, static_cast<std::size_t>(std::lround(from * kRate)),
                  static_cast<std::size_t>(std::lround(seconds * kRate)));
}

// A music loop's left channel and the length it takes in the recording: the RMS over any stretch of
// exactly one loop is the same wherever it starts, so a level is measured without aligning anything.
struct Loop {
    double rms;
    double seconds;
};
Loop MusicLoop(const std::string& name) {
    const auto clip = engine::LoadOggFile(engine::Resources::DataFolder() / "Audio" / (name + ".ogg"));
    return {Rms(ChannelOf(clip->samples(), clip->channels(), 0)), clip->length()};
}

TEST(SimSoundTest, TheCountdownBeepsAtItsTextsWithTheirPitches) {
    Folder folder;
    const Rendered rendered = Play(Recording(folder, "race.wav"), 1, true, true);
    ASSERT_EQ(rendered.races.size(), 1u);
    const std::vector<Cue>& cues = rendered.races[0];
    ASSERT_EQ(cues.size(), 4u);
    for (const Cue& cue : cues) {
        const double expected = cue.text == "GO" ? 880.0 : 440.0;
        // The beep starts within a frame and a mixing step of its text; before it only the music plays.
        const double before = Rms(At(rendered.left, cue.time - 0.4, 0.35));
        const double during = Rms(At(rendered.left, cue.time + 0.03, 0.15));
        EXPECT_GT(Decibels(during / before), 10.0) << cue.text << " at " << cue.time;
        EXPECT_NEAR(PeakFrequency(At(rendered.left, cue.time + 0.03, 0.16), kRate, 200.0), expected,
                    expected * 0.02)
            << cue.text;
    }
    EXPECT_NEAR(cues[1].time - cues[0].time, 1.0, 0.02);
    EXPECT_NEAR(cues[3].time - cues[0].time, 3.0, 0.02);
    // Over a whole loop of race music that takes in the countdown, the beeps add to the music's level.
    const Loop race = MusicLoop("music_race");
    const double level = Decibels(Rms(At(rendered.left, cues[0].time - 0.5, race.seconds)) / race.rms);
    EXPECT_GT(level, kInGameMusicDb + 1.5);
}

TEST(SimSoundTest, TheSoundSwitchSilencesTheSoundGroupAcrossReloadsAndANewRun) {
    Folder folder;
    const Loop race = MusicLoop("music_race");
    const Loop reward = MusicLoop("music_menu");
    // The race music at the game snapshot's level over a whole loop that takes in the countdown: with
    // the Sound group silenced there is nothing else to hear.
    const auto expectMusicOnly = [&](const Rendered& rendered, const char* run) {
        for (std::size_t i = 0; i < rendered.races.size(); ++i) {
            ASSERT_EQ(rendered.races[i].size(), 4u) << run << " race " << i + 1;
            const double start = rendered.races[i][0].time - 0.5;
            EXPECT_NEAR(Decibels(Rms(At(rendered.left, start, race.seconds)) / race.rms), kInGameMusicDb, 0.5)
                << run << " race " << i + 1;
        }
    };
    const Rendered first = Play(Recording(folder, "first.wav"), 2, false, true, reward.seconds + 0.5);
    expectMusicOnly(first, "first run");
    // The reward screen plays its music at the reward snapshot's level, from a moment after game over.
    EXPECT_NEAR(Decibels(Rms(At(first.left, first.rewardFrom + 0.2, reward.seconds)) / reward.rms),
                kInRewardMusicDb, 0.5);

    // The same store in a new run, nothing switched: the switch was stored.
    const Rendered second = Play(Recording(folder, "second.wav"), 1, std::nullopt, std::nullopt);
    EXPECT_FALSE(second.soundEnabledAtStart);
    expectMusicOnly(second, "second run");
}

}  // namespace
}  // namespace host::sim
