#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioClip;
class AudioMixerGroup;
class AudioSystem;

// Plays clips from its scene object: one clip at a time with Play (restarting it), any number of
// overlapping one-shots with PlayOneShot. A 2D source plays its clip's channels as they are; a 3D
// source is heard from its object's position, quieter with distance, and needs a mono clip (a
// stereo clip on a 3D source is played 2D, with a warning). The heard gain is volume × the
// one-shot's scale × the output group's gain (with every group above it); a source without a group
// bypasses the mixer.
//
// The source keeps its own clock: isPlaying() and time() follow the clip from Play on, at the real
// time of the frames times the pitch, with or without a sound device. What it asks for is played
// by the audio system from the next frame on (see AudioSystem). Disabling the source stops it;
// enabling it plays the clip when playOnAwake is set. It reaches the audio system through injection
// (Inject); without one it only keeps its clock.
class AudioSource : public Component {
public:
    enum class SpatialBlend { TwoD, ThreeD };

    // --- designer-set ---
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    void clip(std::shared_ptr<const AudioClip> value) { clip_ = std::move(value); }
    float volume() const { return volume_; }
    // Limited to 0 ... 1.
    void volume(float value);
    float pitch() const { return pitch_; }
    // Limited to 0.01 ... 10.
    void pitch(float value);
    bool loop() const { return loop_; }
    void loop(bool value) { loop_ = value; }
    SpatialBlend spatialBlend() const { return spatialBlend_; }
    // Takes effect at the next Play or PlayOneShot.
    void spatialBlend(SpatialBlend value) { spatialBlend_ = value; }
    const std::shared_ptr<const AudioMixerGroup>& outputAudioMixerGroup() const { return group_; }
    void outputAudioMixerGroup(std::shared_ptr<const AudioMixerGroup> value) { group_ = std::move(value); }
    bool playOnAwake = false;
    // 3D: full volume up to minDistance, then falling as minDistance / distance, down to maxDistance.
    float minDistance = 1.0f;
    float maxDistance = 500.0f;

    // --- playing ---
    // Plays the clip from its start (restarting it when it plays). On a disabled or inactive source
    // it logs a warning and does nothing.
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    // Holds the clip and the one-shots where they are; UnPause goes on from there.
    void Pause();
    void UnPause();
    // Plays `clip` once over whatever plays, at volume × volumeScale; it does not change clip().
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);

    // The clip plays (not paused, not ended); one-shots are not counted.
    bool isPlaying() const { return playing_ && !paused_; }
    // Seconds into the playing (or paused) clip.
    float time() const { return static_cast<float>(time_); }

    void Inject(di::Container& container) override;
    ~AudioSource() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    friend class AudioSystem;

    enum class Command { Play, Stop, Pause, UnPause, OneShot };
    struct Request {
        Command command;
        std::shared_ptr<const AudioClip> clip;
        float volumeScale = 1.0f;
    };
    struct OneShot {
        AudioDevice::VoiceId voice = 0;
        float volumeScale = 1.0f;
        bool spatial = false;
    };

    bool CanPlay(const char* operation) const;
    void Queue(Request request);
    VoiceParams Params(float volumeScale, bool spatial) const;
    bool SpatialFor(const AudioClip& clip) const;
    // Called by the audio system each frame: hands the requests and the parameters to the device.
    void Sync(AudioDevice& device);
    // The device went away: the voices are gone with it.
    void ForgetVoices();
    void ReleaseVoices(AudioDevice& device);

    AudioSystem* system_ = nullptr;
    std::shared_ptr<const AudioClip> clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    SpatialBlend spatialBlend_ = SpatialBlend::TwoD;
    std::shared_ptr<const AudioMixerGroup> group_;

    std::shared_ptr<const AudioClip> playingClip_;
    bool playing_ = false;
    bool paused_ = false;
    double time_ = 0.0;

    std::vector<Request> requests_;
    AudioDevice::VoiceId voice_ = 0;
    bool voiceSpatial_ = false;
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
