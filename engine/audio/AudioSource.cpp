/*
 * Plays one main clip and any number of overlapping one-shots for a scene object. Calls such as
 * Play and Pause change the source's own state at once and queue a request; Sync later carries out
 * the queue on the device in call order, then sends each remaining voice its current parameters.
 * Update keeps the playing time by its own clock, without asking the device, so playing_ and time_
 * do not depend on a voice being there. Requests are kept only once Inject has found an audio
 * system.
 */
#include "engine/audio/AudioSource.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"

namespace engine {

void AudioSource::volume(float value) {
    // std::clamp would let NaN through, since its comparisons are false for it, hence the separate
    // test.
    volume_ = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

void AudioSource::pitch(float value) {
    pitch_ = std::isnan(value) ? 1.0f : std::clamp(value, 0.01f, 10.0f);
}

void AudioSource::Inject(di::Container& container) {
    if (system_ == nullptr) {
        system_ = container.TryResolve<AudioSystem>();
        if (system_ != nullptr) {
            system_->Register(*this);
        }
    }
}

AudioSource::~AudioSource() {
    if (system_ != nullptr) {
        system_->Unregister(*this);
    }
}

bool AudioSource::CanPlay(const char* operation) const {
    if (!isActiveAndEnabled()) {
        log::Warning(fmt::format("AudioSource.{}: cannot play a disabled audio source", operation),
                     &gameObject());
        return false;
    }
    return true;
}

bool AudioSource::SpatialFor(const AudioClip& clip) const {
    if (spatialBlend_ != SpatialBlend::ThreeD) {
        return false;
    }
    if (clip.channels() != 1) {
        log::Warning(
            fmt::format("AudioSource: a 3D source needs a mono clip; \"{}\" has {} channels and plays 2D",
                        clip.name(), clip.channels()),
            &gameObject());
        return false;
    }
    return true;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) {
        return;
    }
    // Remembers the clip that was started, so Update measures against its length even if clip_
    // changes while it plays.
    playingClip_ = clip_;
    playing_ = clip_ != nullptr;
    paused_ = false;
    time_ = 0.0;
    // Queued even with a null clip: Sync then ends the old voice and starts none.
    Queue({Command::Play, clip_});
}

void AudioSource::Stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0.0;
    // Carried out by ReleaseVoices, so it ends the one-shots along with the main clip.
    Queue({Command::Stop, nullptr});
}

void AudioSource::Pause() {
    // Queued requests count too: a one-shot asked for since the last Sync has no voice yet, but
    // must still be paused.
    if (!playing_ && oneShots_.empty() && requests_.empty()) {
        return;
    }
    paused_ = true;
    Queue({Command::Pause, nullptr});
}

void AudioSource::UnPause() {
    if (!paused_) {
        return;
    }
    paused_ = false;
    Queue({Command::UnPause, nullptr});
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!clip || !CanPlay("PlayOneShot")) {
        return;
    }
    // Unlike volume, the scale has no upper limit: 2 doubles the gain.
    Queue({Command::OneShot, std::move(clip), std::isnan(volumeScale) ? 0.0f : std::max(0.0f, volumeScale)});
}

void AudioSource::OnEnable() {
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Queue(Request request) {
    // Without an audio system nothing would ever take the requests.
    if (system_ != nullptr) {
        requests_.push_back(std::move(request));
    }
}

void AudioSource::Update() {
    if (!playing_ || paused_ || !playingClip_) {
        return;
    }
    // Pitch speeds up the clock as it does the sound: at pitch 2 a clip of 3 s is over after 1.5 s
    // of real time.
    time_ += static_cast<double>(Component::time().unscaledDeltaTime()) * pitch_;
    const double length = playingClip_->length();
    if (time_ < length) {
        return;
    }
    if (loop_ && length > 0.0) {
        // Keeps the overshoot, so a 3 s loop that reaches 3.1 s goes on at 0.1 s.
        time_ = std::fmod(time_, length);
    } else {
        // Ended by itself: the device's voice ends on its own too.
        playing_ = false;
        time_ = 0.0;
    }
}

VoiceParams AudioSource::Params(float volumeScale, bool spatial) const {
    VoiceParams params;
    // The group's gain is read anew for each Sync, which is how mixer transitions and parameters
    // reach voices already playing.
    params.gain = volume_ * volumeScale * (group_ ? group_->gain() : 1.0f);
    params.pitch = pitch_;
    params.spatial = spatial;
    params.position = transform().position();
    params.minDistance = minDistance;
    params.maxDistance = maxDistance;
    return params;
}

void AudioSource::Sync(AudioDevice& device) {
    for (Request& request : requests_) {
        switch (request.command) {
            case Command::Play: {
                if (voice_ != 0) {
                    device.DestroyVoice(voice_);  // the old playing fades out under the new one
                    voice_ = 0;
                }
                if (!request.clip) {
                    break;
                }
                voice_ = device.CreateVoice();
                // Decided once per start and kept for the later updates, so the warning about a
                // clip that is not mono does not repeat every frame.
                voiceSpatial_ = SpatialFor(*request.clip);
                VoiceParams params = Params(1.0f, voiceSpatial_);
                params.loop = loop_;
                device.Play(voice_, request.clip, params);
                break;
            }
            case Command::Stop:
                ReleaseVoices(device);
                break;
            case Command::Pause:
                device.Pause(voice_);
                for (const OneShot& shot : oneShots_) {
                    device.Pause(shot.voice);
                }
                break;
            case Command::UnPause:
                device.Resume(voice_);
                for (const OneShot& shot : oneShots_) {
                    device.Resume(shot.voice);
                }
                break;
            case Command::OneShot: {
                const AudioDevice::VoiceId voice = device.CreateVoice();
                // With no voice left the one-shot is dropped, not tried again.
                if (voice == 0) {
                    break;
                }
                const bool spatial = SpatialFor(*request.clip);
                device.Play(voice, request.clip, Params(request.volumeScale, spatial));
                oneShots_.push_back({voice, request.volumeScale, spatial});
                break;
            }
        }
    }
    requests_.clear();

    if (voice_ != 0) {
        // Both must agree: the source's clock may run out slightly before the device has played
        // the last of the clip, and the voice is kept until it has.
        if (!playing_ && !paused_ && device.finished(voice_)) {
            device.DestroyVoice(voice_);
            voice_ = 0;
        } else {
            VoiceParams params = Params(1.0f, voiceSpatial_);
            params.loop = loop_;
            device.Set(voice_, params);
        }
    }
    // One-shots have no clock of their own; the device alone tells when they end. A paused one
    // does not read as finished, so it stays.
    std::erase_if(oneShots_, [&](const OneShot& shot) {
        if (device.finished(shot.voice)) {
            device.DestroyVoice(shot.voice);
            return true;
        }
        device.Set(shot.voice, Params(shot.volumeScale, shot.spatial));
        return false;
    });
}

void AudioSource::ReleaseVoices(AudioDevice& device) {
    if (voice_ != 0) {
        device.DestroyVoice(voice_);
        voice_ = 0;
    }
    for (const OneShot& shot : oneShots_) {
        device.DestroyVoice(shot.voice);
    }
    oneShots_.clear();
}

// Unlike ReleaseVoices, makes no call to a device, so it also works when the one that gave out the
// ids is gone. The playing state and the queued requests stay.
void AudioSource::ForgetVoices() {
    voice_ = 0;
    oneShots_.clear();
}

}  // namespace engine
