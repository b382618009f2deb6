#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/math/Vector3.h"

namespace engine {

class AudioClip;

// What one playing voice sounds like: its gain (every volume and mixer level multiplied in), its
// pitch (1 = as recorded; it also speeds the sound up) and whether it is placed in the world.
struct VoiceParams {
    float gain = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    // A spatial voice is heard from `position` (world coordinates of the engine: +x right, +y up,
    // +z forward), quieter with distance beyond minDistance (inverse distance, clamped at
    // maxDistance) and panned by the listener's orientation. A flat voice plays its channels as they
    // are. Only mono clips can be spatial.
    bool spatial = false;
    Vector3 position = Vector3::zero();
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
};

// How the device mixes: its sample rate, the frames of one mixing step, and the delay from a
// change to the speaker as the device reports it (0 when it cannot tell).
struct AudioDeviceTiming {
    int sampleRate = 0;
    int updateFrames = 0;
    double latencySeconds = 0.0;
};

// The sound output: voices that play clips, and a listener. The engine's audio system drives it once
// per frame from the main thread; a backend (engine/backend/openal) implements it.
//
// Starting, stopping, pausing and resuming a voice never clicks: the device fades its gain in or out
// over one mixing step (a few milliseconds). Gain changes are smoothed the same way. A voice plays a
// clip held in memory directly and a streamed clip by reading it a little ahead as it plays
// (refilled by Update). A device whose output went away (unplugged, the sound server gone) reads
// !connected(); its voices then go silent and the audio system lets it go.
class AudioDevice {
public:
    using VoiceId = std::uint32_t;  // 0 is no voice

    virtual ~AudioDevice() = default;

    virtual std::string name() const = 0;
    virtual AudioDeviceTiming timing() const = 0;
    virtual bool connected() = 0;

    // 0 when the device has no voice left.
    virtual VoiceId CreateVoice() = 0;
    virtual void DestroyVoice(VoiceId voice) = 0;
    // Starts `clip` on the voice from `offsetSeconds`, fading in; replaces what the voice played. A
    // streamed clip whose file fails is logged and the voice ends.
    virtual void Play(VoiceId voice, std::shared_ptr<const AudioClip> clip, const VoiceParams& params,
                      double offsetSeconds = 0.0) = 0;
    virtual void Set(VoiceId voice, const VoiceParams& params) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    // Whether the voice has nothing more to play: stopped, never started, or a clip that does not
    // loop played to its end. A paused voice is not finished.
    virtual bool finished(VoiceId voice) = 0;

    // The listener, in the engine's world coordinates.
    virtual void SetListener(Vector3 position, Vector3 forward, Vector3 up) = 0;

    // Once per frame: refills streamed voices and completes fades whose mixing step has passed.
    virtual void Update() = 0;

    // The whole output, as when the game goes to the background: paused, it fades out over one
    // mixing step and then mixes nothing (an output device stops mixing), every voice and stream
    // staying where it was; resumed, it fades back in. Voices may be changed meanwhile.
    virtual void PauseOutput(bool paused) = 0;
};

// A device that mixes into memory on request (OpenAL Soft's loopback device) with the same mixing
// as the speakers: for tests, and for writing a run's mix to a file.
class LoopbackAudioDevice : public AudioDevice {
public:
    static constexpr int kChannels = 2;

    // Mixes the next out.size() / kChannels frames, interleaved stereo floats.
    virtual void Render(std::span<float> out) = 0;
};

}  // namespace engine
