#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {
namespace {

TEST(AudioClipTest, ToneHasItsLengthPitchAndQuietEnds) {
    const auto tone = AudioClip::Tone("start3", 441.0f, 0.5f);
    EXPECT_EQ(tone->name(), "start3");
    EXPECT_EQ(tone->sampleRate(), 44100);
    EXPECT_EQ(tone->channels(), 1);
    EXPECT_EQ(tone->frameCount(), 22050u);
    EXPECT_FLOAT_EQ(tone->length(), 0.5f);
    const auto& s = tone->samples();
    EXPECT_NEAR(s.front(), 0.0f, 1e-6f);
    EXPECT_NEAR(s.back(), 0.0f, 0.01f);
    // Mid-clip it is a full-scale sine: 441 Hz at 44100 Hz is 100 samples a period.
    EXPECT_NEAR(s[10025], 1.0f, 1e-4f);
    EXPECT_NEAR(s[10075], -1.0f, 1e-4f);
    EXPECT_NEAR(s[10050], 0.0f, 1e-3f);
    const float peak =
        *std::max_element(s.begin(), s.end(), [](float a, float b) { return std::abs(a) < std::abs(b); });
    EXPECT_LE(std::abs(peak), 1.0f);
}

TEST(AudioClipTest, RejectsWhatCannotBeSound) {
    EXPECT_THROW(AudioClip("a", 0, 1, {}), std::invalid_argument);
    EXPECT_THROW(AudioClip("a", 44100, 0, {}), std::invalid_argument);
    EXPECT_THROW(AudioClip("a", 44100, 2, {0.0f, 0.0f, 0.0f}), std::invalid_argument);
    EXPECT_THROW(AudioClip::Tone("t", 0.0f, 1.0f), std::invalid_argument);
    EXPECT_THROW(AudioClip::Tone("t", 440.0f, -1.0f), std::invalid_argument);
    EXPECT_THROW(AudioClip::Tone("t", NAN, 1.0f), std::invalid_argument);
    EXPECT_FLOAT_EQ(AudioClip("stereo", 10, 2, {0.1f, 0.2f, 0.3f, 0.4f}).length(), 0.2f);
}

}  // namespace
}  // namespace engine
