#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioStream.h"

namespace engine {

// A named sound: either PCM held in memory (interleaved float samples in [-1, 1], one frame holding
// one sample per channel) or a sound streamed from its file while it plays (music), of which only
// the format and length are held. Immutable once made; shared as std::shared_ptr<const AudioClip>.
class AudioClip {
public:
    // Makes a new reader positioned at the first frame, for each playing of a streamed clip. Throws
    // AudioFileError when the source can no longer be read.
    using StreamOpener = std::function<std::unique_ptr<AudioStream>()>;

    // Throws std::invalid_argument for a sample rate or channel count below 1, or samples that do not
    // fill a whole number of frames.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);
    // A streamed clip; throws std::invalid_argument like the above, or for an empty opener.
    AudioClip(std::string name, int sampleRate, int channels, std::size_t frameCount, StreamOpener open);

    // A mono sine tone with short fades at both ends (no clicks), for built-in clips made without files.
    static std::shared_ptr<const AudioClip> Tone(std::string name, float frequency, float seconds,
                                                 int sampleRate = kToneSampleRate);
    static constexpr int kToneSampleRate = 44100;

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    // Empty for a streamed clip.
    const std::vector<float>& samples() const { return samples_; }
    std::size_t frameCount() const { return frameCount_; }
    // Seconds of sound.
    float length() const { return static_cast<float>(frameCount_) / static_cast<float>(sampleRate_); }

    bool streamed() const { return static_cast<bool>(open_); }
    // A reader from the first frame: over the file for a streamed clip, over the samples (which the
    // reader keeps alive) otherwise. Throws AudioFileError when a streamed clip's file cannot be read.
    static std::unique_ptr<AudioStream> OpenStream(std::shared_ptr<const AudioClip> clip);

private:
    std::string name_;
    int sampleRate_;
    int channels_;
    std::size_t frameCount_;
    std::vector<float> samples_;
    StreamOpener open_;
};

}  // namespace engine
