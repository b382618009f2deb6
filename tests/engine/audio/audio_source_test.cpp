#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavFile.h"
#include "engine/backend/openal/OpenAlDevice.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "tests/engine/audio/SignalMeasure.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

using namespace engine::testing;

constexpr int kRate = openal::kOutputSampleRate;
constexpr float kFrame = 1.0f / 60.0f;
constexpr std::size_t kFrameSamples = kRate / 60;

std::shared_ptr<const AudioClip> ToneClip(double frequency, double seconds, double amplitude = 0.5) {
    return std::make_shared<const AudioClip>("tone", 44100, 1, Sine(frequency, seconds, 44100, amplitude));
}

// A scene whose sources play through the loopback device; the mix of every frame is kept.
class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        system = std::make_unique<AudioSystem>(engine, openal::OpenLoopbackDevice(kRate));
        system->SetCapture([this](std::span<const float> block) {
            const auto left = ChannelOf(block, 2, 0);
            mix.insert(mix.end(), left.begin(), left.end());
        });
        container.Bind<AudioSystem>().FromInstance(*system);
    }

    AudioSource& AddSource(const char* name = "Source") {
        return container.AddComponent<AudioSource>(scene.CreateObject(name));
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.Step(kFrame);
        }
    }
    // The left channel of frames [first, first + count) of the mix so far.
    std::span<const float> Mixed(int firstFrame, int frameCount) const {
        return Window(mix, static_cast<std::size_t>(firstFrame) * kFrameSamples,
                      static_cast<std::size_t>(frameCount) * kFrameSamples);
    }
    int FramesMixed() const { return static_cast<int>(mix.size() / kFrameSamples); }

    CaptureLogSink log;
    Engine engine;
    std::unique_ptr<AudioSystem> system;
    di::Container container;
    Scene& scene = engine.CreateScene("Main");
    std::vector<float> mix;
};

TEST_F(AudioSourceTest, APlayedSourceIsHeardAtItsVolumeAndPitchAndKeepsItsClock) {
    AudioSource& source = AddSource();
    source.clip(ToneClip(440.0, 1.0));
    source.loop(true);
    source.volume(0.5f);
    source.pitch(1.5f);
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    Frames(60);
    const auto steady = Mixed(5, 50);
    EXPECT_NEAR(PeakFrequency(steady, kRate), 660.0, 660.0 * 0.02);
    EXPECT_NEAR(ZeroCrossingFrequency(steady, kRate), 660.0, 660.0 * 0.02);
    EXPECT_NEAR(Decibels(Rms(steady) / (0.5 / std::sqrt(2.0))), Decibels(0.5), 0.5);
    EXPECT_TRUE(source.isPlaying());
    // 60 frames at pitch 1.5 are 1.5 s of a 1 s loop.
    EXPECT_NEAR(source.time(), 0.5f, 0.01f);

    source.volume(0.1f);
    Frames(30);
    EXPECT_NEAR(Decibels(Rms(Mixed(65, 20)) / (0.5 / std::sqrt(2.0))), Decibels(0.1), 0.5);
}

TEST_F(AudioSourceTest, OneShotsOverlapEachOtherAndTheClip) {
    AudioSource& source = AddSource();
    const auto low = ToneClip(300.0, 0.5, 0.25);
    source.PlayOneShot(low);
    Frames(40);
    const double single = Rms(Mixed(4, 20));
    // Two of the same clip at once add up in phase: twice the amplitude, +6 dB; a third clip is heard
    // beside them.
    source.PlayOneShot(low);
    source.PlayOneShot(low);
    source.PlayOneShot(ToneClip(700.0, 0.5, 0.25));
    Frames(20);
    EXPECT_FALSE(source.isPlaying()) << "one-shots are not the source's clip";
    const auto together = Mixed(44, 14);
    const std::vector<double> spectrum = Spectrum(together);
    const double binWidth = static_cast<double>(kRate) / static_cast<double>(spectrum.size() * 2);
    const double at300 = spectrum[static_cast<std::size_t>(std::lround(300.0 / binWidth))];
    const double at700 = spectrum[static_cast<std::size_t>(std::lround(700.0 / binWidth))];
    EXPECT_NEAR(Decibels(at300 / at700), 6.02, 1.0) << "both clips are heard, the doubled one 6 dB louder";
    EXPECT_NEAR(Decibels(Rms(together) / single), 10.0 * std::log10(5.0), 0.5) << "amplitudes 2 and 1";
    Frames(30);
    EXPECT_EQ(Peak(Mixed(FramesMixed() - 5, 5)), 0.0f) << "all ended";
}

TEST_F(AudioSourceTest, StopPauseAndAClipsEndSilenceTheSource) {
    AudioSource& source = AddSource();
    source.clip(ToneClip(440.0, 1.0));
    source.loop(true);
    source.Play();
    Frames(20);
    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    const float pausedAt = source.time();
    Frames(20);
    EXPECT_EQ(Peak(Mixed(23, 15)), 0.0f);
    EXPECT_FLOAT_EQ(source.time(), pausedAt);
    source.UnPause();
    Frames(20);
    EXPECT_GT(Rms(Mixed(43, 15)), 0.3);
    EXPECT_GT(source.time(), pausedAt);
    source.Stop();
    Frames(10);
    EXPECT_EQ(Peak(Mixed(FramesMixed() - 5, 5)), 0.0f);
    EXPECT_FALSE(source.isPlaying());

    // A clip that does not loop ends by itself.
    source.clip(ToneClip(440.0, 0.25));
    source.loop(false);
    source.Play();
    Frames(10);
    EXPECT_TRUE(source.isPlaying());
    Frames(10);
    EXPECT_FALSE(source.isPlaying());
    Frames(5);
    EXPECT_EQ(Peak(Mixed(FramesMixed() - 3, 3)), 0.0f);
    // The whole run never clicked.
    EXPECT_LT(MaxStep(mix), 0.08f);
}

TEST_F(AudioSourceTest, TheOutputGroupsGainAndItsSnapshotTransitionReachTheMix) {
    const auto mixer =
        AudioMixer::Create("Mixer", {{"Master", ""}, {"Sound", "Master"}}, {{"SoundVolume", "Sound"}},
                           {{"Full", {}}, {"Down", {{"Sound", -24.0f}}}}, "Full");
    AudioSource& source = AddSource();
    source.clip(ToneClip(440.0, 1.0));
    source.loop(true);
    source.outputAudioMixerGroup(mixer->FindGroup("Sound"));
    source.Play();
    Frames(10);
    const double full = Rms(Mixed(5, 5));
    EXPECT_NEAR(Decibels(full / (0.5 / std::sqrt(2.0))), 0.0, 0.1);

    mixer->SetFloat("SoundVolume", -12.0f);
    Frames(10);
    EXPECT_NEAR(Decibels(Rms(Mixed(15, 5)) / full), -12.0, 0.5);
    mixer->SetFloat("SoundVolume", -80.0f);
    Frames(10);
    EXPECT_EQ(Peak(Mixed(25, 5)), 0.0f);
    mixer->SetFloat("SoundVolume", 0.0f);
    Frames(10);

    // Over one second the level falls by 24 dB, evenly: measured frame by frame (each frame's gain is
    // the one set at its start, reached within the frame's first mixing step).
    const int start = FramesMixed();
    mixer->FindSnapshot("Down")->TransitionTo(1.0f);
    Frames(70);
    for (int frame = 2; frame <= 58; frame += 4) {
        const double measured = Decibels(Rms(Window(Mixed(start + frame, 1), 300, 500)) / full);
        // Heard from the next frame, at the transition's state after `frame` frames.
        const double expected = -24.0 * std::min(1.0, (frame) / 60.0);
        EXPECT_NEAR(measured, expected, 0.5) << "frame " << frame;
    }
    EXPECT_NEAR(Decibels(Rms(Mixed(start + 65, 5)) / full), -24.0, 0.5);
}

TEST_F(AudioSourceTest, AThreeDSourceIsPlacedByTheListenerOnTheCamera) {
    SceneObject& camera = scene.CreateObject("Camera");
    container.AddComponent<AudioListener>(camera);
    AudioSource& source = AddSource();
    source.gameObject().transform().position({3.0f, 0.0f, 0.0f});
    source.clip(ToneClip(440.0, 1.0));
    source.loop(true);
    source.spatialBlend(AudioSource::SpatialBlend::ThreeD);
    source.Play();
    Frames(10);
    std::vector<float> stereo;
    system->SetCapture([&](std::span<const float> block) { stereo.assign(block.begin(), block.end()); });
    Frames(1);
    EXPECT_GT(Rms(ChannelOf(stereo, 2, 1)), 2.0 * Rms(ChannelOf(stereo, 2, 0))) << "on the right";
    camera.transform().rotation(Quaternion::Euler(0.0f, 180.0f, 0.0f));
    Frames(2);
    EXPECT_GT(Rms(ChannelOf(stereo, 2, 0)), 2.0 * Rms(ChannelOf(stereo, 2, 1)))
        << "turned round: on the left";

    // A stereo clip cannot be placed: it plays 2D, with a warning.
    source.clip(std::make_shared<const AudioClip>("wide", 44100, 2, std::vector<float>(8820, 0.25f)));
    source.Play();
    Frames(3);
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"wide\" has 2 channels"), 1);
    EXPECT_NEAR(Rms(ChannelOf(stereo, 2, 0)), 0.25, 0.01);
    EXPECT_NEAR(Rms(ChannelOf(stereo, 2, 1)), 0.25, 0.01);
}

TEST_F(AudioSourceTest, ADisabledSourceDoesNotPlayAndDisablingStopsIt) {
    AudioSource& source = AddSource();
    source.clip(ToneClip(440.0, 1.0));
    source.loop(true);
    source.Play();
    Frames(10);
    source.enabled(false);
    EXPECT_FALSE(source.isPlaying());
    Frames(5);
    EXPECT_EQ(Peak(Mixed(12, 3)), 0.0f);
    source.Play();
    EXPECT_EQ(log.Count(LogLevel::Warning, "disabled audio source"), 1);
    source.playOnAwake = true;
    source.enabled(true);
    EXPECT_TRUE(source.isPlaying());
    Frames(10);
    EXPECT_GT(Rms(Mixed(20, 5)), 0.3);
    // A source that goes away fades out.
    Destroy(source.gameObject());
    Frames(5);
    EXPECT_EQ(Peak(Mixed(FramesMixed() - 3, 3)), 0.0f);
    EXPECT_LT(MaxStep(mix), 0.08f);
}

TEST_F(AudioSourceTest, TheRunsMixIsRecordedToAWavFile) {
    TempDir dir;
    system->RecordTo(dir / "run.wav");
    AudioSource& source = AddSource();
    source.clip(ToneClip(330.0, 1.0));
    source.loop(true);
    source.Play();
    Frames(60);
    system.reset();  // ends the recording
    const auto recorded = LoadWavFile(dir / "run.wav");
    EXPECT_EQ(recorded->sampleRate(), kRate);
    EXPECT_EQ(recorded->channels(), 2);
    EXPECT_EQ(recorded->frameCount(), 60u * kFrameSamples);
    const auto left = ChannelOf(recorded->samples(), 2, 0);
    EXPECT_NEAR(PeakFrequency(Window(left, 8000, 32768), kRate), 330.0, 330.0 * 0.01);
    EXPECT_NEAR(Rms(Window(left, 8000, 32768)), 0.5 / std::sqrt(2.0), 0.01);
}

// A device that reports being unplugged after a few frames.
class UnpluggedDevice final : public AudioDevice {
public:
    explicit UnpluggedDevice(bool* destroyed) : destroyed_(destroyed) {}
    ~UnpluggedDevice() override { *destroyed_ = true; }
    std::string name() const override { return "unplugged"; }
    AudioDeviceTiming timing() const override { return {48000, 256, 0.0}; }
    bool connected() override { return ++checks_ < 5; }
    VoiceId CreateVoice() override { return ++voices_; }
    void DestroyVoice(VoiceId) override {}
    void Play(VoiceId, std::shared_ptr<const AudioClip>, const VoiceParams&, double) override { ++plays; }
    void Set(VoiceId, const VoiceParams&) override {}
    void Stop(VoiceId) override {}
    void Pause(VoiceId) override {}
    void Resume(VoiceId) override {}
    bool finished(VoiceId) override { return false; }
    void SetListener(Vector3, Vector3, Vector3) override {}
    void Update() override {}
    void PauseOutput(bool) override {}
    int plays = 0;

private:
    bool* destroyed_;
    int checks_ = 0;
    VoiceId voices_ = 0;
};

TEST(AudioSystemTest, ALostDeviceLeavesTheGameRunningSilent) {
    CaptureLogSink log;
    Engine engine;
    bool destroyed = false;
    auto device = std::make_unique<UnpluggedDevice>(&destroyed);
    UnpluggedDevice& unplugged = *device;
    AudioSystem system(engine, std::move(device));
    di::Container container;
    container.Bind<AudioSystem>().FromInstance(system);
    AudioSource& source =
        container.AddComponent<AudioSource>(engine.CreateScene("Main").CreateObject("Source"));
    source.clip(ToneClip(440.0, 10.0));
    source.Play();
    engine.Step(kFrame);
    EXPECT_EQ(unplugged.plays, 1);
    for (int i = 0; i < 30; ++i) {
        engine.Step(kFrame);
    }
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(system.silent());
    EXPECT_EQ(log.Count(LogLevel::Warning, "audio device was lost"), 1);
    // The source goes on by its clock, and takes more requests.
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 31.0f / 60.0f, 0.01f);
    source.PlayOneShot(ToneClip(220.0, 0.1));
    source.Stop();
    engine.Step(kFrame);
    EXPECT_FALSE(source.isPlaying());
}

TEST(AudioSystemTest, WithoutADeviceSourcesKeepTheirClock) {
    Engine engine;
    AudioSystem system(engine, nullptr);
    di::Container container;
    container.Bind<AudioSystem>().FromInstance(system);
    AudioSource& source =
        container.AddComponent<AudioSource>(engine.CreateScene("Main").CreateObject("Source"));
    source.clip(ToneClip(440.0, 0.5));
    source.Play();
    for (int i = 0; i < 15; ++i) {
        engine.Step(kFrame);
    }
    EXPECT_TRUE(source.isPlaying());
    EXPECT_NEAR(source.time(), 0.25f, 0.01f);
    for (int i = 0; i < 20; ++i) {
        engine.Step(kFrame);
    }
    EXPECT_FALSE(source.isPlaying());
    EXPECT_NEAR(system.time(), 35.0 / 60.0, 1e-4);
}

}  // namespace
}  // namespace engine
