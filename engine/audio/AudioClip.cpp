/*
 * Makes sounds that either hold their samples or open a source for each playing, and gives both
 * out through the same reader interface. Both constructors reject a rate or channel count below 1,
 * so later divisions by them are sound. A non-empty open_ is what marks a streamed clip, and
 * OpenStream chooses the reader by it.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace engine {

namespace {

void CheckFormat(const std::string& name, int sampleRate, int channels) {
    if (sampleRate < 1) {
        throw std::invalid_argument("audio clip \"" + name + "\": sample rate must be positive");
    }
    if (channels < 1) {
        throw std::invalid_argument("audio clip \"" + name + "\": channel count must be positive");
    }
}

// Reads a clip's samples in memory; the clip outlives it (the reader holds it).
class MemoryStream final : public AudioStream {
public:
    explicit MemoryStream(std::shared_ptr<const AudioClip> clip) : clip_(std::move(clip)) {}

    int sampleRate() const override { return clip_->sampleRate(); }
    int channels() const override { return clip_->channels(); }
    std::size_t Read(std::span<float> out) override {
        const std::vector<float>& samples = clip_->samples();
        // position_ counts samples while the result counts frames. With 952 stereo samples left
        // and room for 1024, it copies 952 and returns 476; at the end it returns 0.
        const std::size_t count = std::min(out.size(), samples.size() - position_);
        std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(position_), count, out.begin());
        position_ += count;
        return count / static_cast<std::size_t>(clip_->channels());
    }
    void Rewind() override { position_ = 0; }

private:
    std::shared_ptr<const AudioClip> clip_;
    std::size_t position_ = 0;
};

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)) {
    // Must come before the remainder below, which would divide by zero for 0 channels. It reads
    // name_ because name has been moved from.
    CheckFormat(name_, sampleRate_, channels_);
    if (samples_.size() % static_cast<std::size_t>(channels_) != 0) {
        throw std::invalid_argument("audio clip \"" + name_ + "\": samples do not fill whole frames");
    }
    frameCount_ = samples_.size() / static_cast<std::size_t>(channels_);
}

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::size_t frameCount,
                     StreamOpener open)
    : name_(std::move(name)),
      sampleRate_(sampleRate),
      channels_(channels),
      frameCount_(frameCount),
      open_(std::move(open)) {
    CheckFormat(name_, sampleRate_, channels_);
    // An empty opener would make the clip pass for one in memory, with a frame count but no
    // samples.
    if (!open_) {
        throw std::invalid_argument("audio clip \"" + name_ + "\": a streamed clip needs a source");
    }
}

std::unique_ptr<AudioStream> AudioClip::OpenStream(std::shared_ptr<const AudioClip> clip) {
    if (clip->open_) {
        return clip->open_();
    }
    // The reader takes over this shared pointer, so the samples outlive the caller's own
    // reference.
    return std::make_unique<MemoryStream>(std::move(clip));
}

std::shared_ptr<const AudioClip> AudioClip::Tone(std::string name, float frequency, float seconds,
                                                 int sampleRate) {
    // The negated comparisons also catch NaN, and isfinite catches infinity.
    if (!(frequency > 0.0f) || !(seconds > 0.0f) || !std::isfinite(frequency) || !std::isfinite(seconds)) {
        throw std::invalid_argument("tone \"" + name + "\": frequency and length must be positive");
    }
    // The samples are made at once; an hour of tone is a mistake, not a sound.
    constexpr float kMaxSeconds = 3600.0f;
    if (seconds > kMaxSeconds || sampleRate <= 0) {
        throw std::invalid_argument("tone \"" + name + "\": a length of at most an hour at a positive rate");
    }
    // Half a second at 44100 gives 22050 frames. A tiny length can round to 0, which leaves an
    // empty clip.
    const auto frames = static_cast<std::size_t>(std::lround(static_cast<double>(seconds) * sampleRate));
    // 5 ms fades, or a third of a very short tone.
    const std::size_t fade =
        std::max<std::size_t>(1, std::min(frames / 3, static_cast<std::size_t>(sampleRate / 200)));
    std::vector<float> samples(frames);
    // The phase advance per sample in radians: 441 Hz at 44100 takes 100 samples for a cycle.
    const double step = 2.0 * std::numbers::pi * frequency / sampleRate;
    for (std::size_t i = 0; i < frames; ++i) {
        // The distance to the nearer end, so the first and last samples are silent. At 44100 the
        // fade is 220 samples, and sample 110 gets half volume; a 300-frame tone fades over 100.
        const double edge = static_cast<double>(std::min(i, frames - 1 - i));
        const double envelope = std::min(1.0, edge / static_cast<double>(fade));
        samples[i] = static_cast<float>(envelope * std::sin(step * static_cast<double>(i)));
    }
    return std::make_shared<const AudioClip>(std::move(name), sampleRate, 1, std::move(samples));
}

}  // namespace engine
