#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/scene/Engine.h"

namespace engine {

class AudioListener;
class AudioMixer;
class AudioSource;
class WavWriter;

// The engine's sound service: the device the run plays through (or none: a silent run), the audio
// sources and the listener of the scenes, and the mixers their groups belong to. Bind one into the
// project container; sources and listeners find it when they are injected.
//
// Once per frame, right after the engine's input (a frame hook), it advances the mixers' transitions
// by the frame's real duration, places the listener, hands every source's plays, stops, pauses,
// one-shots, volumes and pitches to the device, and lets the device refill its streams. On a loopback
// device it then mixes that frame's real duration of sound and hands it to the capture, so a
// headless run writes exactly what a player would hear, frame by frame. A change made during a frame
// is thus heard from the next frame on.
//
// A device that goes away mid-run (ALC_EXT_disconnect) is logged once and let go: the run goes on
// silent, and sources keep their state and timing. Main thread only; the engine outlives it.
class AudioSystem {
public:
    AudioSystem(Engine& engine, std::unique_ptr<AudioDevice> device);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Null in a silent run.
    AudioDevice* device() const { return device_.get(); }
    // The device when it mixes into memory, else null.
    LoopbackAudioDevice* loopback() const { return loopback_; }
    bool silent() const { return device_ == nullptr; }

    // Receives each frame's mix from a loopback device: interleaved stereo floats at its rate.
    using Capture = std::function<void(std::span<const float>)>;
    void SetCapture(Capture capture);
    // Writes the whole run's mix to a 16-bit WAV file, closed when this system ends. Throws
    // std::logic_error without a loopback device, std::runtime_error when the file cannot be made.
    void RecordTo(const std::filesystem::path& wavFile);

    // Mixers whose snapshot transitions advance with the frames; the mixers of the sources' groups
    // are added when a source first plays through them.
    void AddMixer(const std::shared_ptr<AudioMixer>& mixer);

    // The game in the background (a window that lost its focus): the device's output fades out and
    // stays silent until resumed; the sources keep their state. Frames stepped meanwhile still run
    // the sources' clocks.
    void Pause(bool paused);
    bool paused() const { return paused_; }

    // Real seconds this system has run.
    double time() const { return time_; }
    // One frame of `seconds` real time; the frame hook calls it.
    void Update(double seconds);

private:
    friend class AudioSource;
    friend class AudioListener;

    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    void SetListener(AudioListener* listener);
    void RemoveListener(AudioListener& listener);
    void AddMixerOf(const AudioSource& source);
    void LoseDevice();

    Engine& engine_;
    Engine::FrameHookId hook_ = 0;
    double lastRealtime_ = 0.0;
    double time_ = 0.0;
    double framesOwed_ = 0.0;
    bool paused_ = false;
    std::unique_ptr<AudioDevice> device_;
    LoopbackAudioDevice* loopback_ = nullptr;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;  // the last one enabled hears
    std::vector<std::weak_ptr<AudioMixer>> mixers_;
    Capture capture_;
    std::unique_ptr<WavWriter> recording_;
    std::vector<float> block_;
};

}  // namespace engine
