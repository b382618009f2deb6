#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// A named piece of PCM audio: interleaved float samples in [-1, 1], one frame holding one sample per
// channel. Immutable once made; shared as std::shared_ptr<const AudioClip>.
class AudioClip {
public:
    // Throws std::invalid_argument for a sample rate or channel count below 1, or samples that do not
    // fill a whole number of frames.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

    // A mono sine tone with short fades at both ends (no clicks), for built-in clips made without files.
    static std::shared_ptr<const AudioClip> Tone(std::string name, float frequency, float seconds,
                                                 int sampleRate = kToneSampleRate);
    static constexpr int kToneSampleRate = 44100;

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    const std::vector<float>& samples() const { return samples_; }
    std::size_t frameCount() const { return samples_.size() / static_cast<std::size_t>(channels_); }
    // Seconds of sound.
    float length() const { return static_cast<float>(frameCount()) / static_cast<float>(sampleRate_); }

private:
    std::string name_;
    int sampleRate_;
    int channels_;
    std::vector<float> samples_;
};

}  // namespace engine
