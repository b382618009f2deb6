#include "engine/audio/AudioLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/OggFile.h"
#include "engine/audio/WavFile.h"
#include "engine/audio/WavWriter.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "tests/engine/audio/SignalMeasure.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

using namespace engine::testing;

// A data folder of its own, with an Audio folder.
class AudioLoaderTest : public ::testing::Test {
protected:
    AudioLoaderTest() { Resources::SetDataFolder(dir.path()); }
    ~AudioLoaderTest() override { Resources::SetDataFolder({}); }

    TempDir dir;
    CaptureLogSink log;
    std::shared_ptr<const AudioClip> builtIn = AudioClip::Tone("builtIn", 440.0f, 0.1f);
};

TEST_F(AudioLoaderTest, FindsTheWavOrElseTheOggFileWholeOrStreamed) {
    const std::vector<float> wave = Sine(300.0, 0.5, 22050, 0.5);
    WriteBytes(dir / "Audio" / "click.wav", EncodeWav16(wave, 22050, 1));
    WriteBytes(dir / "Audio" / "music.ogg", EncodeOgg(wave, 22050, 1));
    const auto click = LoadAudioResource("Audio/click", builtIn);
    EXPECT_EQ(click->name(), "click");
    EXPECT_FALSE(click->streamed());
    EXPECT_EQ(click->frameCount(), wave.size());
    const auto music = LoadAudioResource("Audio/music", builtIn, AudioLoadMode::Stream);
    EXPECT_EQ(music->name(), "music");
    EXPECT_TRUE(music->streamed());
    EXPECT_EQ(music->frameCount(), wave.size());
    const auto streamedWav = LoadAudioResource("Audio/click", builtIn, AudioLoadMode::Stream);
    EXPECT_TRUE(streamedWav->streamed());
    std::vector<float> read(wave.size() + 10);
    EXPECT_EQ(AudioClip::OpenStream(streamedWav)->Read(read), wave.size());
    read.resize(wave.size());
    EXPECT_EQ(read, click->samples());
    EXPECT_EQ(log.entries().size(), 0u);
}

TEST_F(AudioLoaderTest, MissingTruncatedOrMalformedFilesAreNamedAndTheBuiltInClipIsUsed) {
    const std::string wav = EncodeWav16(Sine(300.0, 0.5, 22050, 0.5), 22050, 1);
    const std::string ogg = EncodeOgg(Sine(300.0, 0.5, 22050, 0.5), 22050, 1);
    struct Case {
        const char* name;
        std::string file;  // empty: none
        std::string bytes;
    };
    const Case cases[] = {
        {"missing", "", ""},
        {"truncatedWav", "truncatedWav.wav", wav.substr(0, wav.size() - 100)},
        {"malformedWav", "malformedWav.wav", "RIFX" + wav.substr(4)},
        {"truncatedOgg", "truncatedOgg.ogg", ogg.substr(0, ogg.size() * 2 / 3)},
        {"malformedOgg", "malformedOgg.ogg", "OggS but not really"},
    };
    for (const Case& c : cases) {
        for (const AudioLoadMode mode : {AudioLoadMode::Whole, AudioLoadMode::Stream}) {
            if (!c.file.empty()) {
                WriteBytes(dir / "Audio" / c.file, c.bytes);
            }
            log.Clear();
            EXPECT_EQ(LoadAudioResource(std::string("Audio/") + c.name, builtIn, mode), builtIn) << c.name;
            ASSERT_EQ(log.Count(LogLevel::Error), 1) << c.name;
            const std::string text = log.Texts(LogLevel::Error).front();
            const std::string named = c.file.empty() ? std::string("Audio/missing.wav") : "Audio/" + c.file;
            EXPECT_NE(text.find(named), std::string::npos) << text;
            EXPECT_NE(text.find("built-in clip"), std::string::npos) << text;
        }
    }
    // A path out of the data folder is refused like a missing file.
    EXPECT_EQ(LoadAudioResource("../Audio/click", builtIn), builtIn);
    EXPECT_THROW(LoadAudioFile(dir / "notes.txt"), AudioFileError);
}

}  // namespace
}  // namespace engine
