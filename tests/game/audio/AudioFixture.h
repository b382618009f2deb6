/*
 * Runs the game's audio on a loopback device and gives tests the mixed signal to measure. Launch
 * builds the chain of settings store, audio system, installer and container, and Quit takes it
 * down, so a test can call both to act out a restart on the same stored settings. The engine and
 * its scenes outlive a Quit, as do the samples collected so far. Tests attach tones to mixer
 * groups, step frames and read levels at the end of the collected mix.
 */
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/openal/OpenAlDevice.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/prefs/DevicePreferences.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "game/audio/AudioMixerController.h"
#include "game/core/SceneSingletons.h"
#include "game/progress/GameSettings.h"
#include "tests/engine/audio/SignalMeasure.h"

namespace game::testing {

constexpr int kRate = engine::openal::kOutputSampleRate;
// Whole samples in a 60th of a second; a rate of 48000 would give 800.
constexpr std::size_t kFrameSamples = kRate / 60;

// A run of the game's sound: a private device store, the game's mixer installed from its asset into
// a project container with an audio system on the loopback device, and the left channel of every
// frame's mix.
class AudioTest : public ::testing::Test {
protected:
    AudioTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite, test and process id name the folder, so tests run in parallel processes do not
        // share settings. Leftovers under the same name are removed before launch.
        storeFolder = std::filesystem::temp_directory_path() /
                      ("dragrace-audio-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                       std::to_string(::getpid()));
        std::filesystem::remove_all(storeFolder);
        Launch();
    }
    ~AudioTest() override {
        Quit();
        GameSettings::DestroyInstanceForTests();
        // Moves the preferences off prefs.sqlite before its folder is deleted.
        engine::SetDevicePreferencesPath(storeFolder / "closed.sqlite");
        std::filesystem::remove_all(storeFolder);
    }

    // Starts the game's services on the stored settings.
    void Launch() {
        // The instance is dropped before the path is set, so the next use of GameSettings starts
        // from this store and not from values in memory.
        GameSettings::DestroyInstanceForTests();
        engine::SetDevicePreferencesPath(storeFolder / "prefs.sqlite");
        audio = std::make_unique<engine::AudioSystem>(engine, engine::openal::OpenLoopbackDevice(kRate));
        audio->SetCapture([this](std::span<const float> block) {
            // Blocks are interleaved stereo; channel 0 of 2 is the left one.
            const auto left = engine::testing::ChannelOf(block, 2, 0);
            mix.insert(mix.end(), left.begin(), left.end());
        });
        project = std::make_unique<engine::di::Container>();
        project->Bind<engine::AudioSystem>().FromInstance(*audio);
        installer = std::make_unique<AudioMixerInstaller>(AudioMixerInstaller::FromAsset());
        project->Install(*installer);
        project->Start();
    }
    // Ends them, as the game does when it closes.
    void Quit() {
        // The container goes first, since it refers to the audio system and to the installer's
        // settings. Resetting audio here also ends the capture before mix, which is declared after
        // it, is destroyed.
        project.reset();
        audio.reset();
        installer.reset();
    }

    AudioMixerController& controller() { return project->Resolve<AudioMixerController>(); }
    engine::AudioMixer& mixer() { return *controller().m_settings().m_audioMixer; }
    float Parameter(const char* name) {
        // An unlikely start value, so that a parameter the mixer lacks does not read as a real
        // volume.
        float value = 12345.0f;
        EXPECT_TRUE(mixer().GetFloat(name, value)) << name;
        return value;
    }

    engine::AudioSource& AddSource(engine::SceneObject& object, const char* group, double frequency) {
        auto& source = project->AddComponent<engine::AudioSource>(object);
        source.clip(std::make_shared<const engine::AudioClip>(
            "tone", 44100, 1, engine::testing::Sine(frequency, 1.0, 44100, 0.25)));
        source.loop(true);
        source.outputAudioMixerGroup(mixer().FindGroup(group));
        return source;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.Step(1.0f / 60.0f);
        }
    }
    // The last `count` frames of the mix.
    std::span<const float> LastFrames(int count) const {
        const std::size_t samples = static_cast<std::size_t>(count) * kFrameSamples;
        // The start is clamped to 0 while the mix is shorter than asked, as the unsigned
        // subtraction would wrap. The span points into mix and can go stale once more frames are
        // added.
        return engine::testing::Window(mix, mix.size() - std::min(mix.size(), samples), samples);
    }
    // The level of a frequency in the last frames, as a spectrum magnitude.
    double LevelAt(double frequency, int frames = 4) const {
        const std::vector<double> spectrum = engine::testing::Spectrum(LastFrames(frames));
        // The spectrum covers 0 to half the rate, so a bin is rate / (2 x size) wide: with 1600
        // bins at 48000 Hz that is 15 Hz, and 660 Hz reads bin 44.
        const double bin = static_cast<double>(kRate) / static_cast<double>(spectrum.size() * 2);
        return spectrum[static_cast<std::size_t>(std::lround(frequency / bin))];
    }

    engine::CaptureLogSink log;
    std::filesystem::path storeFolder;
    engine::Engine engine;
    SceneSingletons::EngineScope singletons{engine};
    std::unique_ptr<engine::AudioSystem> audio;
    std::unique_ptr<AudioMixerInstaller> installer;
    std::unique_ptr<engine::di::Container> project;
    std::vector<float> mix;
};

}  // namespace game::testing
