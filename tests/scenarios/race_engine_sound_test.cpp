// A whole sim race with the car views' sounds, rendered through the loopback device into a WAV file
// as `dragrace-sim --audio-out` writes it, the music switched off: the player's engine loop is the
// strongest line of the mix, at the pitch its car view sets, climbing through each gear and dropping
// at each of the player's shifts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavFile.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/prefs/DevicePreferences.h"
#include "engine/scene/SceneObject.h"
#include "game/presentation/CarView.h"
#include "game/progress/GameSettings.h"
#include "game/race/CarEngine.h"
#include "game/race/DragRaceManager.h"
#include "host/sim/GameRun.h"
#include "tests/engine/audio/SignalMeasure.h"
#include "tests/support/TempDir.h"

namespace host::sim {
namespace {

using namespace engine::testing;
using RaceState = game::DragRaceManager::RaceState;

constexpr int kRate = 48000;

// A folder of its own per test for the store and the recordings, removed afterwards.
class Folder : public engine::testing::TempDir {
public:
    ~Folder() { engine::SetDevicePreferencesPath({}); }
};

// What the player's engine loop was asked for during one frame's stretch of the recording.
struct Frame {
    double from;  // recording seconds
    int gear;
    float pitch;
};

struct Race {
    std::vector<Frame> frames;
    std::vector<double> shifts;  // recording seconds of the player's shifts after the launch
    double launch = 0.0;
    double finish = 0.0;
    std::shared_ptr<const engine::AudioClip> engineClip;
    std::vector<float> left;
};

Race Render(const Folder& folder, std::uint64_t seed) {
    engine::CaptureLogSink quiet;
    GameRunOptions options;
    options.storePath = folder / "prefs.sqlite";
    options.seed = seed;
    // As dragrace-sim --audio-out runs: the car views' sounds are built, no renderer.
    options.presentation = true;
    options.audio = {GameAudioOptions::Output::Loopback, folder / "race.wav"};
    Race race;
    {
        GameRun run(std::move(options));
        game::GameSettings::m_Instance().m_musicEnabled(false);
        game::GameSettings::m_Instance().m_soundEnabled(true);
        const auto& audio = run.project().Resolve<engine::AudioSystem>("RaceEngineSoundTest");
        run.BeginRace();
        engine::SceneObject* car = run.manager()->m_playerCar();
        const game::CarView* view = car != nullptr ? car->GetComponent<game::CarView>() : nullptr;
        const game::CarEngine* carEngine = car != nullptr ? car->GetComponent<game::CarEngine>() : nullptr;
        if (view == nullptr || carEngine == nullptr || !view->m_audioSource) {
            ADD_FAILURE() << "the player's car has no car view with an engine loop";
            return race;
        }
        race.engineClip = view->m_audioSource->clip();
        int gear = carEngine->m_transmission();
        while (run.StepRace()) {
            // The recording's clock at the end of this frame's mix: what the frame set is heard from
            // here on.
            const double now = audio.time();
            const int g = carEngine->m_transmission();
            if (g != gear) {
                (gear == 0 ? race.launch : race.shifts.emplace_back()) = now;
                gear = g;
            }
            if (race.finish == 0.0 && run.manager()->m_raceState.m_curState() == RaceState::PlayerFinished) {
                race.finish = now;
            }
            race.frames.push_back({now, g, view->m_audioSource->pitch()});
        }
        run.EndRace();
    }
    const auto clip = engine::LoadWavFile(folder / "race.wav");
    EXPECT_EQ(clip->sampleRate(), kRate);
    race.left = ChannelOf(clip->samples(), clip->channels(), 0);
    return race;
}

// About 85 ms: short against a gear, long enough to place a line within a fraction of a percent.
constexpr std::size_t kWindow = 4096;
constexpr double kWindowSeconds = static_cast<double>(kWindow) / kRate;

// The pitch at which the player's engine loop sounds in the window starting at `from` seconds.
double HeardPitch(const Race& race, const std::vector<double>& loop, double from) {
    return MatchedPitch(Window(race.left, static_cast<std::size_t>(std::lround(from * kRate)), kWindow),
                        kRate, loop, race.engineClip->sampleRate(), 0.3, 4.0);
}

// The engine loop's pitch over the same window, as the car view set it frame by frame.
double PitchOver(const Race& race, double from) {
    double sum = 0.0;
    int count = 0;
    for (const Frame& frame : race.frames) {
        if (frame.from + GameRun::kFrame > from && frame.from < from + kWindowSeconds) {
            sum += frame.pitch;
            ++count;
        }
    }
    return count > 0 ? sum / count : 0.0;
}

TEST(RaceEngineSoundTest, TheEngineLoopClimbsThroughEachGearAndDropsAtEachShift) {
    Folder folder;
    const Race race = Render(folder, 3);
    ASSERT_TRUE(race.engineClip);
    ASSERT_GT(race.finish, race.launch);
    ASSERT_GE(race.shifts.size(), 5u) << "the player shifts up to the top gear";
    // The loop's lasting spectrum, which a pitch stretches.
    const std::vector<double> loop =
        AverageSpectrum(ChannelOf(race.engineClip->samples(), race.engineClip->channels(), 0), 8192);
    const auto heard = [&](double from) { return HeardPitch(race, loop, from); };

    // The one-shots (the launch's 1.8 s, a shift's clank) outsound the loop while they last; away from
    // them the player's engine is heard at the pitch its view set.
    constexpr double kLaunchSeconds = 1.8;
    constexpr double kShiftSeconds = 0.35;
    const auto nearShift = [&](double from) {
        for (const double shift : race.shifts) {
            if (from + kWindowSeconds > shift && from < shift + kShiftSeconds) {
                return true;
            }
        }
        return false;
    };
    int measured = 0;
    for (double from = race.launch + kLaunchSeconds; from + kWindowSeconds < race.finish; from += 0.05) {
        if (nearShift(from)) {
            continue;
        }
        const double expected = PitchOver(race, from);
        EXPECT_NEAR(heard(from), expected, expected * 0.02) << "at " << from << " s";
        ++measured;
    }
    EXPECT_GT(measured, 100);

    // Between two shifts the heard pitch climbs, window by window; across each shift it drops.
    for (std::size_t i = 0; i + 1 < race.shifts.size(); ++i) {
        const double from = race.shifts[i] + kShiftSeconds;
        const double to = race.shifts[i + 1] - kWindowSeconds;
        ASSERT_GT(to - from, 0.5) << "gear " << i + 2;
        double previous = heard(from);
        const double first = previous;
        for (double t = from + 0.1; t < to; t += 0.1) {
            const double pitch = heard(t);
            EXPECT_GT(pitch, previous * 0.995) << "gear " << i + 2 << " at " << t << " s";
            previous = pitch;
        }
        EXPECT_GT(heard(to), first * 1.15) << "gear " << i + 2 << " climbs";
    }
    for (std::size_t i = 0; i < race.shifts.size(); ++i) {
        const double shift = race.shifts[i];
        const double before = heard(shift - kWindowSeconds);
        const double after = heard(shift + kShiftSeconds);
        EXPECT_LT(after, before * 0.9) << "the shift into gear " << i + 2 << " at " << shift << " s";
    }
}

}  // namespace
}  // namespace host::sim
