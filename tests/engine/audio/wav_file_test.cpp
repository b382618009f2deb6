/*
 * Builds WAV files byte by byte in memory and checks what the decoder makes of them: name, rate,
 * channels and float samples for good input, the exact WavError text for bad input. The two table
 * tests loop over labelled cases, and SCOPED_TRACE adds the label to a failure so the case can be
 * told apart. The last test goes through a real file on disk, to cover the clip name taken from
 * the path and the error for a file that cannot be opened.
 */
#include "engine/audio/WavFile.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/support/WavBytes.h"

namespace engine {
namespace {

using namespace engine::testing;

// The samples are the expected values of both channels interleaved, so their number is frames
// times channels: the one-frame 16-bit stereo case lists two.
struct DecodeCase {
    const char* label;
    std::string bytes;
    int sampleRate;
    int channels;
    std::vector<float> samples;
};

TEST(WavFileTest, DecodesEverySupportedSampleFormat) {
    const std::string float32 = LittleEndian(std::bit_cast<std::uint32_t>(0.25f), 4) +
                                LittleEndian(std::bit_cast<std::uint32_t>(-1.0f), 4);
    // PCM extensible: cbSize 22, valid bits, channel mask, then the sub-format GUID led by its tag.
    const std::string extensibleFmt = FmtBody(0xFFFE, 1, 8000, 16) + LittleEndian(22, 2) +
                                      LittleEndian(16, 2) + LittleEndian(4, 4) + LittleEndian(1, 2) +
                                      std::string(14, '\x10');
    // Integers are divided by half their range, so 16384 / 32768 gives 0.5 and the lowest value
    // gives exactly -1. 8-bit data is unsigned around 128: 0xC0 gives (192 - 128) / 128 = 0.5.
    // Literals with zero bytes pass their length, or the string would end at the first zero.
    const DecodeCase cases[] = {
        {"8-bit unsigned", Wav(1, 1, 8000, 8, std::string("\x80\x00\xC0", 3)), 8000, 1, {0.0f, -1.0f, 0.5f}},
        {"16-bit stereo", Wav(1, 2, 22050, 16, Pcm16({16384, -32768})), 22050, 2, {0.5f, -1.0f}},
        {"24-bit", Wav(1, 1, 48000, 24, std::string("\x00\x00\x40\x00\x00\x80", 6)), 48000, 1, {0.5f, -1.0f}},
        {"32-bit int", Wav(1, 1, 44100, 32, LittleEndian(0xC0000000u, 4)), 44100, 1, {-0.5f}},
        {"32-bit float", Wav(3, 2, 44100, 32, float32), 44100, 2, {0.25f, -1.0f}},
        // Not a number, infinite or over full scale: silence, or full scale.
        {"32-bit float beyond sound",
         Wav(3, 1, 44100, 32,
             LittleEndian(0x7FC00000u, 4) + LittleEndian(std::bit_cast<std::uint32_t>(-INFINITY), 4) +
                 LittleEndian(std::bit_cast<std::uint32_t>(2.5f), 4) +
                 LittleEndian(std::bit_cast<std::uint32_t>(-1e30f), 4)),
         44100,
         1,
         {0.0f, 0.0f, 1.0f, -1.0f}},
        {"extensible", Riff(Chunk("fmt ", extensibleFmt) + Chunk("data", Pcm16({-16384}))), 8000, 1, {-0.5f}},
        // Unknown chunks are skipped, odd-sized ones with their pad byte.
        {"extra chunks",
         Riff(Chunk("LIST", "odd") + Chunk("fmt ", FmtBody(1, 1, 8000, 16)) + Chunk("fact", "1234") +
              Chunk("data", Pcm16({8192}))),
         8000,
         1,
         {0.25f}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.label);
        const auto clip = DecodeWav(c.bytes, "beep", "beep.wav");
        EXPECT_EQ(clip->name(), "beep");
        EXPECT_EQ(clip->sampleRate(), c.sampleRate);
        EXPECT_EQ(clip->channels(), c.channels);
        // Fatal, because the loop below indexes both vectors up to the expected length. It leaves
        // the whole test, so later cases do not run after a wrong size.
        ASSERT_EQ(clip->samples().size(), c.samples.size());
        for (std::size_t i = 0; i < c.samples.size(); ++i) {
            EXPECT_FLOAT_EQ(clip->samples()[i], c.samples[i]) << i;
        }
    }
}

struct MalformedCase {
    const char* label;
    std::string bytes;
    const char* error;
};

TEST(WavFileTest, MalformedFilesNameTheFileAndTheProblem) {
    const std::string fmt16 = Chunk("fmt ", FmtBody(1, 1, 8000, 16));
    std::string badAlign = FmtBody(1, 2, 8000, 16);
    // Byte 12 is the low byte of the block align, after tag (2), channels (2), rate (4) and byte
    // rate (4). Stereo 16-bit needs 2 × 2 = 4, so 3 contradicts the other fields.
    badAlign[12] = 3;
    // A third argument to Chunk declares a size other than the real one. The three bytes "abc"
    // count as 4 present because of the pad byte, and three 16-bit samples make 6 bytes, one and a
    // half stereo frames.
    const MalformedCase cases[] = {
        {"empty", "", "s.wav: not a RIFF WAVE file"},
        {"other RIFF", "RIFF" + LittleEndian(4, 4) + "AVI ", "s.wav: not a RIFF WAVE file"},
        {"truncated data", Riff(fmt16 + Chunk("data", Pcm16({1}), 100)),
         "s.wav: truncated \"data\" chunk (declares 100 bytes, 2 present)"},
        {"truncated fmt", Riff(Chunk("fmt ", "abc", 16)),
         "s.wav: truncated \"fmt \" chunk (declares 16 bytes, 4 present)"},
        {"short fmt", Riff(Chunk("fmt ", "abcd") + Chunk("data", "")),
         "s.wav: fmt chunk has 4 bytes, needs at least 16"},
        {"no fmt", Riff(Chunk("data", Pcm16({1}))), "s.wav: data chunk before the fmt chunk"},
        {"no data", Riff(fmt16), "s.wav: no data chunk"},
        {"compressed", Wav(2, 1, 8000, 4, ""), "s.wav: unsupported format tag 2 (PCM or 32-bit float only)"},
        {"surround", Wav(1, 6, 8000, 16, ""), "s.wav: unsupported channel count 6 (mono or stereo only)"},
        {"12-bit", Wav(1, 1, 8000, 12, ""), "s.wav: unsupported 12 bits per sample for PCM"},
        {"64-bit float", Wav(3, 1, 8000, 64, ""), "s.wav: unsupported 64 bits per sample for float"},
        {"no rate", Wav(1, 1, 0, 16, ""), "s.wav: unsupported sample rate 0"},
        {"block align", Riff(Chunk("fmt ", badAlign) + Chunk("data", "")),
         "s.wav: block align 3 does not match 2 channel(s) of 16 bits"},
        {"partial frame", Wav(1, 2, 8000, 16, Pcm16({1, 2, 3})),
         "s.wav: data chunk of 6 bytes is not a whole number of 4-byte frames"},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            DecodeWav(c.bytes, "s", "s.wav");
            // Reached only if nothing was thrown. It does not end the test, so the remaining cases
            // still run.
            ADD_FAILURE() << "decoded";
        } catch (const WavError& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
}

TEST(WavFileTest, LoadsAFileNamedAfterItsStem) {
    TempDir dir;
    WriteBytes(dir / "start3.wav", Wav(1, 1, 8000, 16, Pcm16({-8192, 8192})));
    const auto clip = LoadWavFile(dir / "start3.wav");
    EXPECT_EQ(clip->name(), "start3");
    EXPECT_EQ(clip->samples(), (std::vector<float>{-0.25f, 0.25f}));
    try {
        LoadWavFile(dir / "missing.wav");
        ADD_FAILURE() << "loaded a missing file";
    } catch (const WavError& e) {
        // The error starts with the whole path here, while DecodeWav uses the file name it is
        // given.
        EXPECT_EQ(std::string(e.what()), (dir / "missing.wav").string() + ": cannot open the file");
    }
}

}  // namespace
}  // namespace engine
