// Sound: mixing 32 playing sources at 48 kHz through OpenAL Soft's loopback device (the goal is at
// least 200 times real time on one core), once at the device and once through the whole audio
// system frame by frame as a headless run does; and the output latency of the game's device set-up
// (goal: 20 ms or less). On a machine without a sound card the output is OpenAL Soft's null
// device, opened with the same configuration.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/openal/OpenAlDevice.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"

namespace {

constexpr int kSources = 32;
constexpr int kRate = engine::openal::kOutputSampleRate;

// An engine-like loop: a harmonic series, so resampling at every pitch has real work to do.
std::shared_ptr<const engine::AudioClip> HarmonicLoop(double fundamental, int channels) {
    const int frames = 44100;
    std::vector<float> samples(static_cast<std::size_t>(frames * channels));
    for (int i = 0; i < frames; ++i) {
        double sum = 0.0;
        for (int k = 1; k <= 12; ++k) {
            sum += std::sin(2.0 * std::numbers::pi * fundamental * k * i / 44100.0) / k;
        }
        for (int c = 0; c < channels; ++c) {
            samples[static_cast<std::size_t>(i * channels + c)] = static_cast<float>(0.03 * sum);
        }
    }
    return std::make_shared<const engine::AudioClip>("loop", 44100, channels, std::move(samples));
}

// Half of them placed in the world (mono), half flat (stereo), at pitches from 0.6 to 3.
engine::VoiceParams ParamsOf(int i) {
    engine::VoiceParams params;
    params.loop = true;
    params.pitch = 0.6f + 2.4f * static_cast<float>(i) / kSources;
    params.gain = 0.5f;
    params.spatial = i % 2 == 0;
    params.position = {static_cast<float>(i % 7) - 3.0f, 0.0f, static_cast<float>(i % 5) + 2.0f};
    return params;
}

void BM_LoopbackMix32Voices(benchmark::State& state) {
    const auto device = engine::openal::OpenLoopbackDevice(kRate);
    const auto mono = HarmonicLoop(110.0, 1);
    const auto stereo = HarmonicLoop(220.0, 2);
    for (int i = 0; i < kSources; ++i) {
        device->Play(device->CreateVoice(), i % 2 == 0 ? mono : stereo, ParamsOf(i));
    }
    // One frame of a 60 Hz game at a time, with the per-frame update between.
    std::vector<float> block(kRate / 60 * 2);
    for (auto _ : state) {
        device->Update();
        device->Render(block);
        benchmark::DoNotOptimize(block.data());
    }
    // Rate counters divide by the measured time: seconds of sound per second of work.
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoopbackMix32Voices)->MinTime(2.0)->UseRealTime();

void BM_AudioSystem32Sources(benchmark::State& state) {
    engine::CaptureLogSink quiet;
    engine::Engine world;
    engine::AudioSystem audio(world, engine::openal::OpenLoopbackDevice(kRate));
    engine::di::Container container;
    container.Bind<engine::AudioSystem>().FromInstance(audio);
    engine::Scene& scene = world.CreateScene("Main");
    const auto mono = HarmonicLoop(110.0, 1);
    const auto stereo = HarmonicLoop(220.0, 2);
    std::vector<engine::AudioSource*> sources;
    for (int i = 0; i < kSources; ++i) {
        auto& source = container.AddComponent<engine::AudioSource>(scene.CreateObject("Source"));
        const engine::VoiceParams params = ParamsOf(i);
        source.clip(i % 2 == 0 ? mono : stereo);
        source.loop(true);
        source.pitch(params.pitch);
        source.volume(params.gain);
        source.spatialBlend(params.spatial ? engine::AudioSource::SpatialBlend::ThreeD
                                           : engine::AudioSource::SpatialBlend::TwoD);
        source.transform().position(params.position);
        source.Play();
        sources.push_back(&source);
    }
    float bend = 0.0f;
    for (auto _ : state) {
        // The game bends pitches every frame (the engine loops follow the revs).
        bend = bend > 0.2f ? 0.0f : bend + 0.001f;
        for (int i = 0; i < kSources; ++i) {
            sources[static_cast<std::size_t>(i)]->pitch(ParamsOf(i).pitch + bend);
        }
        world.Step(1.0f / 60.0f);
    }
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AudioSystem32Sources)->MinTime(2.0)->UseRealTime();

void BM_OutputLatency(benchmark::State& state) {
    engine::CaptureLogSink quiet;
    auto device = engine::openal::OpenOutputDevice();
    if (!device) {
        state.SkipWithError("no output device (not even OpenAL Soft's null device)");
        return;
    }
    engine::AudioDeviceTiming timing;
    for (auto _ : state) {
        timing = device->timing();
        benchmark::DoNotOptimize(timing);
    }
    // The device's own figure (the null device: all but one period queued), and the whole buffer of
    // the configuration's three mixing steps.
    state.counters["latency_ms"] = timing.latencySeconds * 1000.0;
    state.counters["step_ms"] = 1000.0 * timing.updateFrames / timing.sampleRate;
    state.counters["buffer_ms"] = 3000.0 * timing.updateFrames / timing.sampleRate;
    state.counters["rate_hz"] = timing.sampleRate;
    state.SetLabel(device->name());
}
BENCHMARK(BM_OutputLatency)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    // Before OpenAL Soft's first use: on a machine with no sound card and no sound server its own
    // null output stands in (OpenAL Soft takes the first backend that loads, even without a device).
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const bool server =
        runtime != nullptr && std::filesystem::exists(std::filesystem::path(runtime) / "pulse" / "native");
    if (!std::filesystem::exists("/dev/snd") && !server) {
        ::setenv("ALSOFT_DRIVERS", "null", 0);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
