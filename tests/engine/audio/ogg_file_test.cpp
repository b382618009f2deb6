#include "engine/audio/OggFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/audio/SignalMeasure.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavBytes.h"

namespace engine {
namespace {

using namespace engine::testing;

std::vector<float> Interleave(const std::vector<float>& left, const std::vector<float>& right) {
    std::vector<float> out;
    for (std::size_t i = 0; i < left.size(); ++i) {
        out.push_back(left[i]);
        out.push_back(right[i]);
    }
    return out;
}

TEST(OggFileTest, DecodesWhatWasEncodedMonoAndStereo) {
    const std::vector<float> mono = Sine(440.0, 1.0, 44100, 0.5);
    const auto clip = DecodeOgg(EncodeOgg(mono, 44100, 1), "tone", "tone.ogg");
    EXPECT_EQ(clip->name(), "tone");
    EXPECT_EQ(clip->sampleRate(), 44100);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frameCount(), mono.size());
    EXPECT_NEAR(PeakFrequency(clip->samples(), 44100), 440.0, 1.0);
    EXPECT_NEAR(Decibels(Rms(clip->samples()) / Rms(mono)), 0.0, 0.2);

    const auto stereo = DecodeOgg(
        EncodeOgg(Interleave(Sine(300.0, 0.5, 22050, 0.5), Sine(900.0, 0.5, 22050, 0.25)), 22050, 2), "pair",
        "pair.ogg");
    ASSERT_EQ(stereo->channels(), 2);
    EXPECT_NEAR(PeakFrequency(ChannelOf(stereo->samples(), 2, 0), 22050), 300.0, 2.0);
    EXPECT_NEAR(PeakFrequency(ChannelOf(stereo->samples(), 2, 1), 22050), 900.0, 2.0);
    EXPECT_NEAR(Rms(ChannelOf(stereo->samples(), 2, 1)), 0.25 / std::sqrt(2.0), 0.01);
}

TEST(OggFileTest, AStreamReadsTheSameSamplesPieceByPieceAndAgainAfterARewind) {
    TempDir dir;
    const std::vector<float> wave = Sine(523.25, 1.3, 44100, 0.4);
    WriteBytes(dir / "music.ogg", EncodeOgg(wave, 44100, 1));
    const auto whole = LoadOggFile(dir / "music.ogg");
    const auto streamed = StreamOggFile(dir / "music.ogg");
    EXPECT_TRUE(streamed->streamed());
    EXPECT_EQ(streamed->name(), "music");
    EXPECT_EQ(streamed->frameCount(), whole->frameCount());
    EXPECT_TRUE(streamed->samples().empty());
    auto stream = AudioClip::OpenStream(streamed);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<float> read;
        std::vector<float> piece(777);
        while (const std::size_t got = stream->Read(piece)) {
            read.insert(read.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(got));
        }
        EXPECT_EQ(read, whole->samples()) << "pass " << pass;
        stream->Rewind();
    }
}

TEST(OggFileTest, BrokenFilesNameTheFileAndTheProblem) {
    const std::string good = EncodeOgg(Sine(440.0, 2.0, 44100, 0.5), 44100, 1);
    const auto lastPage = good.rfind("OggS");
    std::string badHeader = good;
    badHeader[40] = static_cast<char>(badHeader[40] ^ 0xFF);
    struct Case {
        const char* label;
        std::string bytes;
        const char* problem;
    };
    const Case cases[] = {
        {"empty", "", "cut short"},
        {"not Ogg", Wav(1, 1, 8000, 16, Pcm16({1, 2, 3})), "cut short"},
        {"cut in the middle of a page", good.substr(0, good.size() / 2), "cut short"},
        {"cut at a page boundary", good.substr(0, lastPage), "cut short"},
        {"damaged header", badHeader, "Vorbis"},
    };
    for (const Case& c : cases) {
        try {
            DecodeOgg(c.bytes, "clip", "Sounds/clip.ogg");
            ADD_FAILURE() << c.label;
        } catch (const OggError& error) {
            const std::string text = error.what();
            EXPECT_EQ(text.rfind("Sounds/clip.ogg: ", 0), 0u) << c.label << ": " << text;
            EXPECT_NE(text.find(c.problem), std::string::npos) << c.label << ": " << text;
        }
    }
    EXPECT_THROW(DecodeOgg(good, "clip", "long.ogg", 1000), OggError);
    EXPECT_THROW(EncodeOgg(std::vector<float>(6), 44100, 3), std::invalid_argument);
}

}  // namespace
}  // namespace engine
