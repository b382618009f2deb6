#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)) {
    if (sampleRate_ < 1) {
        throw std::invalid_argument("audio clip \"" + name_ + "\": sample rate must be positive");
    }
    if (channels_ < 1) {
        throw std::invalid_argument("audio clip \"" + name_ + "\": channel count must be positive");
    }
    if (samples_.size() % static_cast<std::size_t>(channels_) != 0) {
        throw std::invalid_argument("audio clip \"" + name_ + "\": samples do not fill whole frames");
    }
}

std::shared_ptr<const AudioClip> AudioClip::Tone(std::string name, float frequency, float seconds,
                                                 int sampleRate) {
    if (!(frequency > 0.0f) || !(seconds > 0.0f) || !std::isfinite(frequency) || !std::isfinite(seconds)) {
        throw std::invalid_argument("tone \"" + name + "\": frequency and length must be positive");
    }
    // The samples are made at once; an hour of tone is a mistake, not a sound.
    constexpr float kMaxSeconds = 3600.0f;
    if (seconds > kMaxSeconds || sampleRate <= 0) {
        throw std::invalid_argument("tone \"" + name + "\": a length of at most an hour at a positive rate");
    }
    const auto frames = static_cast<std::size_t>(std::lround(static_cast<double>(seconds) * sampleRate));
    // 5 ms fades, or a third of a very short tone.
    const std::size_t fade =
        std::max<std::size_t>(1, std::min(frames / 3, static_cast<std::size_t>(sampleRate / 200)));
    std::vector<float> samples(frames);
    const double step = 2.0 * std::numbers::pi * frequency / sampleRate;
    for (std::size_t i = 0; i < frames; ++i) {
        const double edge = static_cast<double>(std::min(i, frames - 1 - i));
        const double envelope = std::min(1.0, edge / static_cast<double>(fade));
        samples[i] = static_cast<float>(envelope * std::sin(step * static_cast<double>(i)));
    }
    return std::make_shared<const AudioClip>(std::move(name), sampleRate, 1, std::move(samples));
}

}  // namespace engine
