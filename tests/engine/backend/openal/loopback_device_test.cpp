/*
 * Plays synthesised tones through an OpenAL device that renders into memory, and checks the
 * samples that come out. A test creates a voice, plays a clip on it and pulls blocks of stereo
 * frames; time advances only by the length of the blocks it asks for. Changes to a voice are made
 * between two blocks, so tests that look for clicks join the blocks and measure across the seams.
 * Level and pitch are measured only after the start's fade, and voices are released with a little
 * extra rendering wherever their tail would leak into the next measurement.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/OggFile.h"
#include "engine/audio/WavFile.h"
#include "engine/audio/WavWriter.h"
#include "engine/backend/openal/OpenAlDevice.h"
#include "engine/log/Log.h"
#include "tests/engine/audio/SignalMeasure.h"
#include "tests/support/TempDir.h"

namespace engine::openal {
namespace {

using namespace engine::testing;

constexpr int kRate = 48000;
// Frames before a started voice is at its full level: one silent mixing step, one of fading in.
constexpr std::size_t kSettle = 4 * kMixStepFrames;

// The default rate differs from the device's 48000, so such clips also go through rate conversion.
// Tests that compare single sample steps pass kRate instead, which keeps the clip's own slope
// exact.
std::shared_ptr<const AudioClip> MonoClip(std::vector<float> samples, int rate = 44100) {
    return std::make_shared<const AudioClip>("clip", rate, 1, std::move(samples));
}

class LoopbackDeviceTest : public ::testing::Test {
protected:
    // Interleaved stereo.
    std::vector<float> Render(double seconds) {
        // The cast comes before the doubling, so the buffer holds whole stereo frames: 0.0137 s is
        // 657.6 frames, cut to 657, which makes 1314 floats.
        std::vector<float> out(static_cast<std::size_t>(seconds * kRate) * 2);
        // Update runs once per block, as it would once per game frame, so a test that needs
        // frequent updates has to ask for short blocks.
        device->Update();
        device->Render(out);
        return out;
    }
    std::vector<float> Left(double seconds) { return ChannelOf(Render(seconds), 2, 0); }

    // Declared before the device, so it is there before the device opens and is destroyed after
    // it.
    CaptureLogSink log;
    std::unique_ptr<LoopbackAudioDevice> device = OpenLoopbackDevice(kRate);
};

TEST_F(LoopbackDeviceTest, AFlatVoicePlaysItsClipAtItsOwnLevelOnBothChannels) {
    // 441 Hz for 1 s is 441 whole periods, so the loop has no seam to disturb the measurement.
    const auto clip = MonoClip(Sine(441.0, 1.0, 44100, 0.5));
    const auto voice = device->CreateVoice();
    ASSERT_NE(voice, 0u);
    device->Play(voice, clip, VoiceParams{.loop = true});
    const std::vector<float> out = Render(0.5);
    const std::vector<float> leftChannel = ChannelOf(out, 2, 0);
    const std::vector<float> rightChannel = ChannelOf(out, 2, 1);
    const auto left = Window(leftChannel, kSettle, 16384);
    const auto right = Window(rightChannel, kSettle, 16384);
    // A sine of amplitude 0.5 has an RMS of 0.5 / √2, about 0.354; 0 dB against that means the
    // voice is neither attenuated nor panned.
    EXPECT_NEAR(Decibels(Rms(left) / (0.5 / std::sqrt(2.0))), 0.0, 0.1);
    EXPECT_NEAR(Decibels(Rms(right) / (0.5 / std::sqrt(2.0))), 0.0, 0.1);
    EXPECT_NEAR(PeakFrequency(left, kRate), 441.0, 441.0 * 0.005);
    EXPECT_EQ(device->timing().sampleRate, kRate);
}

TEST_F(LoopbackDeviceTest, PitchScalesTheFrequencyAndGainTheLevel) {
    struct Case {
        float pitch;
        float gain;
    };
    const Case cases[] = {{1.0f, 1.0f}, {0.5f, 0.5f}, {1.5f, 0.1f}, {2.0f, 0.01f}, {3.0f, 0.7f}};
    const auto clip = MonoClip(Sine(220.0, 2.0, 44100, 0.5));
    for (const Case& c : cases) {
        const auto voice = device->CreateVoice();
        // At pitch 3 the 2 s clip lasts only 0.67 s, still longer than the 0.6 s rendered here.
        device->Play(voice, clip, VoiceParams{.gain = c.gain, .pitch = c.pitch, .loop = true});
        const std::vector<float> left = Left(0.6);
        const auto steady = Window(left, kSettle, 16384);
        const double expected = 220.0 * c.pitch;
        EXPECT_NEAR(ZeroCrossingFrequency(steady, kRate), expected, expected * 0.02) << "pitch " << c.pitch;
        EXPECT_NEAR(PeakFrequency(steady, kRate), expected, expected * 0.02) << "pitch " << c.pitch;
        // The gain is compared in decibels, so the tolerance is equally strict at every level: 0.5
        // is about -6 dB and 0.01 is -40 dB, each within 0.5 dB.
        EXPECT_NEAR(Decibels(Rms(steady) / (0.5 / std::sqrt(2.0))), Decibels(c.gain), 0.5)
            << "gain " << c.gain;
        device->DestroyVoice(voice);
        // A released voice fades out first, so its tail is rendered away here before the next case
        // starts.
        Render(0.05);
    }
}

TEST_F(LoopbackDeviceTest, StartingStoppingAndPausingNeverClick) {
    // 100 Hz starting at its crest: played without a fade, the first sample would jump from 0 to 1.
    const auto clip = MonoClip(Sine(100.0, 1.0, kRate, 1.0, std::numbers::pi / 2), kRate);
    // The steepest step between neighbouring samples of a full-scale 100 Hz sine: 2π · 100 /
    // 48000, about 0.0131. Anything well above it is a click.
    const float ownSlope = static_cast<float>(2.0 * std::numbers::pi * 100.0 / kRate);
    const auto voice = device->CreateVoice();
    std::vector<float> left;
    // Joins the blocks into one signal, so a jump at the border between two Render calls counts in
    // MaxStep too.
    const auto append = [&](double seconds) {
        const auto more = Left(seconds);
        left.insert(left.end(), more.begin(), more.end());
    };
    // Silence first, so the start is measured against it; each change lands on another phase.
    append(0.01);
    device->Play(voice, clip, VoiceParams{.loop = true});
    append(0.1);
    device->Pause(voice);
    append(0.0137);
    device->Resume(voice);
    append(0.1);
    device->Set(voice, VoiceParams{.gain = 0.2f, .loop = true});
    // 0.0713 s is 3422 frames, or 7 periods of 480 frames and 62 more, so the next change comes at
    // another point of the wave than after a round 0.1 s.
    append(0.0713);
    device->Set(voice, VoiceParams{.gain = 1.0f, .loop = true});
    append(0.1);
    device->Stop(voice);
    append(0.05);
    EXPECT_GT(Peak(left), 0.99f);
    // Twice the sine's own slope, about 0.026, leaves room for the fades' own slope on top of the
    // wave's, yet is far below the jump of an abrupt start at the crest.
    EXPECT_LT(MaxStep(left), ownSlope * 2.0f);
    EXPECT_TRUE(device->finished(voice));
    // Silent after the stop's fade.
    EXPECT_EQ(Peak(Window(left, left.size() - 1000, 1000)), 0.0f);
}

TEST_F(LoopbackDeviceTest, PausingTheOutputFadesTheWholeMixOutAndBackInWithoutAClick) {
    const auto clip = MonoClip(Sine(100.0, 1.0, kRate, 1.0, std::numbers::pi / 2), kRate);
    const float ownSlope = static_cast<float>(2.0 * std::numbers::pi * 100.0 / kRate);
    for (const float gain : {1.0f, 0.5f}) {
        // The two voices add up to a peak of 1.5, above full scale, so the checks below also need
        // the mix to come out unclipped.
        device->Play(device->CreateVoice(), clip, VoiceParams{.gain = gain, .loop = true});
    }
    std::vector<float> left = Left(0.1);
    const std::size_t paused = left.size();
    device->PauseOutput(true);
    const auto quiet = Left(0.05);
    left.insert(left.end(), quiet.begin(), quiet.end());
    // A voice changed in the background is heard so once the output is back.
    const auto voice = device->CreateVoice();
    device->Play(voice, clip, VoiceParams{.gain = 0.5f, .loop = true});
    device->PauseOutput(false);
    const auto back = Left(0.1);
    left.insert(left.end(), back.begin(), back.end());

    // The limit is about 0.039. With the third voice the peak is 2.0 and the steepest step of the
    // wave itself about 0.026, so that part stays within it as well.
    EXPECT_LT(MaxStep(left), ownSlope * 2.0f * 1.5f) << "two voices in phase, one and a half times the slope";
    // Silent from the second mixing step after the pause on.
    EXPECT_EQ(Peak(Window(left, paused + 2 * kMixStepFrames, quiet.size() - 2 * kMixStepFrames)), 0.0f);
    // Before and after: every voice at its level, three in phase at the end.
    EXPECT_NEAR(Peak(Window(left, paused - 2400, 2400)), 1.5f, 0.01f);
    // 1.0 + 0.5 + 0.5: the sum reaches 2.0 only if the voices' crests coincide. The blocks help
    // with that, as 0.1 s is 10 whole periods and 0.05 s is 5.
    EXPECT_NEAR(Peak(Window(left, left.size() - 2400, 2400)), 2.0f, 0.01f);
}

TEST_F(LoopbackDeviceTest, ReleasingAPlayingVoiceFadesItOutFirst) {
    const auto clip = MonoClip(Sine(100.0, 1.0, kRate, 1.0, std::numbers::pi / 2), kRate);
    const auto voice = device->CreateVoice();
    std::vector<float> left = Left(0.01);
    device->Play(voice, clip, VoiceParams{.loop = true});
    const auto playing = Left(0.1);
    left.insert(left.end(), playing.begin(), playing.end());
    device->DestroyVoice(voice);
    const auto after = Left(0.05);
    left.insert(left.end(), after.begin(), after.end());
    // A little over twice the sine's own slope of 0.0131, as in the tests above.
    EXPECT_LT(MaxStep(left), 0.03f);
    EXPECT_EQ(Peak(Window(after, after.size() - 1000, 1000)), 0.0f);
}

TEST_F(LoopbackDeviceTest, AClipThatDoesNotLoopEndsByItself) {
    const auto clip = MonoClip(Sine(440.0, 0.1, kRate), kRate);
    const auto voice = device->CreateVoice();
    device->Play(voice, clip, VoiceParams{});
    // Checked before anything is rendered: a voice counts as unfinished from Play on, not from its
    // first audible sample.
    EXPECT_FALSE(device->finished(voice));
    Render(0.2);
    EXPECT_TRUE(device->finished(voice));
    // The finished voice is used again, so Play has to clear its finished state.
    device->Play(voice, clip, VoiceParams{});
    device->Pause(voice);
    Render(0.2);
    EXPECT_FALSE(device->finished(voice)) << "a paused voice is held, not finished";
}

TEST_F(LoopbackDeviceTest, ASpatialVoiceIsHeardFromItsSideAndFadesWithDistance) {
    const auto clip = MonoClip(Sine(440.0, 1.0, kRate, 0.5), kRate);
    struct Case {
        Vector3 position;
        Vector3 listenerForward;
        bool louderRight;
    };
    // The engine's +x is the listener's right when it faces +z.
    const Case cases[] = {{{4.0f, 0.0f, 0.0f}, Vector3::forward(), true},
                          {{-4.0f, 0.0f, 0.0f}, Vector3::forward(), false},
                          {{4.0f, 0.0f, 0.0f}, Vector3::back(), false}};
    for (const Case& c : cases) {
        device->SetListener(Vector3::zero(), c.listenerForward, Vector3::up());
        const auto voice = device->CreateVoice();
        device->Play(voice, clip, VoiceParams{.loop = true, .spatial = true, .position = c.position});
        const std::vector<float> out = Render(0.3);
        const double left = Rms(Window(ChannelOf(out, 2, 0), kSettle, 8192));
        const double right = Rms(Window(ChannelOf(out, 2, 1), kSettle, 8192));
        // The two checks together ask for one side to be more than twice as loud, about 6 dB, and
        // for it to be the expected side.
        EXPECT_EQ(right > 2.0 * left, c.louderRight) << c.position.x << " facing " << c.listenerForward.z;
        EXPECT_EQ(left > 2.0 * right, !c.louderRight) << c.position.x << " facing " << c.listenerForward.z;
        device->DestroyVoice(voice);
        Render(0.05);
    }
    // Inverse distance beyond minDistance: twice as far is 6 dB quieter.
    device->SetListener(Vector3::zero(), Vector3::forward(), Vector3::up());
    // Both positions lie straight ahead, so the panning is the same for each and one channel is
    // enough to compare them. Halving the level is 20 · log10(0.5) = -6.02 dB.
    double level[2];
    for (int i = 0; i < 2; ++i) {
        const auto voice = device->CreateVoice();
        device->Play(
            voice, clip,
            VoiceParams{.loop = true, .spatial = true, .position = {0.0f, 0.0f, i == 0 ? 2.0f : 4.0f}});
        const std::vector<float> out = Render(0.3);
        level[i] = Rms(Window(ChannelOf(out, 2, 0), kSettle, 8192));
        device->DestroyVoice(voice);
        Render(0.05);
    }
    EXPECT_NEAR(Decibels(level[1] / level[0]), -6.02, 0.5);
}

TEST_F(LoopbackDeviceTest, StreamedClipsLoopSeamlesslyAcrossTheirBuffers) {
    TempDir dir;
    // 0.5 s holding exactly 110 periods of 220 Hz: a seamless loop, much shorter than the stream's
    // queue, so its end comes round many times.
    const std::vector<float> wave = Sine(220.0, 0.5, 44100, 0.5);
    WriteBytes(dir / "loop.wav", EncodeWav16(wave, 44100, 1));
    WriteBytes(dir / "loop.ogg", EncodeOgg(wave, 44100, 1, 0.6f));
    for (const auto& clip : {StreamWavFile(dir / "loop.wav"), StreamOggFile(dir / "loop.ogg")}) {
        ASSERT_TRUE(clip->streamed());
        const auto voice = device->CreateVoice();
        device->Play(voice, clip, VoiceParams{.loop = true});
        std::vector<float> left;
        // 2.5 s play the half-second clip five times, so the measured stretch crosses the loop
        // point repeatedly.
        for (int frame = 0; frame < 150; ++frame) {  // 2.5 s in frames of 1/60 s
            const auto more = Left(1.0 / 60.0);
            left.insert(left.end(), more.begin(), more.end());
        }
        const auto steady = Window(left, kSettle, left.size() - kSettle);
        EXPECT_NEAR(ZeroCrossingFrequency(steady, kRate), 220.0, 220.0 * 0.005) << clip->name();
        // At amplitude 0.5 and 220 Hz the wave's own steepest step is about 0.0144; a gap or a
        // repeated buffer at a seam would have to stay below twice that to go unnoticed.
        EXPECT_LT(MaxStep(steady), 0.03f) << clip->name();
        EXPECT_GT(Rms(Window(steady, steady.size() - 4800, 4800)), 0.3) << clip->name() << " still plays";
        EXPECT_FALSE(device->finished(voice));
        device->DestroyVoice(voice);
    }
    EXPECT_EQ(log.entries().size(), 0u);
}

TEST_F(LoopbackDeviceTest, AStreamWhoseDataTurnsOutDamagedStopsAndNamesItsFile) {
    TempDir dir;
    const std::filesystem::path file = dir / "music.ogg";
    // Noise, so the file is large enough that most of it is still unread when the damage comes.
    std::vector<float> noise(3 * 44100);
    // A fixed seed gives the same noise on every run. The multiplication wraps at 32 bits, and the
    // top 24 bits, divided by 2^24, give values from -0.5 up to but not including 0.5; the first
    // is about -0.264.
    std::uint32_t seed = 1;
    for (float& sample : noise) {
        seed = seed * 1664525u + 1013904223u;
        sample = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    }
    const std::string bytes = EncodeOgg(noise, 44100, 1, 0.6f);
    ASSERT_GT(bytes.size(), 40'000u);
    WriteBytes(file, bytes);
    const auto clip = StreamOggFile(file);
    const auto voice = device->CreateVoice();
    device->Play(voice, clip, VoiceParams{});
    Render(0.1);
    // Pages well ahead of what has been read go bad while it plays; the end stays whole.
    {
        // The inner scope closes the stream, which writes the damage to the file before rendering
        // goes on.
        std::fstream damage(file, std::ios::in | std::ios::out | std::ios::binary);
        for (std::size_t i = bytes.size() / 3; i < bytes.size() / 2; i += 97) {
            damage.seekp(static_cast<std::streamoff>(i));
            // XOR with a value other than zero changes every byte it touches, and Ogg pages carry
            // a checksum, so the damage can be detected.
            damage.put(static_cast<char>(bytes[i] ^ 0x5A));
        }
    }
    int frames = 0;
    // 240 frames are 4 s, longer than the clip, so the loop ends even if the voice never finishes.
    for (; frames < 240 && !device->finished(voice); ++frames) {
        Render(1.0 / 60.0);
    }
    EXPECT_TRUE(device->finished(voice));
    // 150 frames and the 0.1 s before them make 2.6 s, so a voice that played through to its 3 s
    // end would fail here.
    EXPECT_LT(frames, 150) << "it stopped at the damage, well before its 3 s end";
    EXPECT_EQ(log.Count(LogLevel::Error, file.string()), 1);

    // Played again, it stops at the same place, and says so again.
    device->Play(voice, clip, VoiceParams{});
    for (frames = 0; frames < 240 && !device->finished(voice); ++frames) {
        Render(1.0 / 60.0);
    }
    EXPECT_LT(frames, 150);
    // The count runs on from the first playback. It also shows that the voice really played again,
    // since a loop that ended at once would pass the frame check.
    EXPECT_EQ(log.Count(LogLevel::Error, file.string()), 2);
}

}  // namespace
}  // namespace engine::openal
