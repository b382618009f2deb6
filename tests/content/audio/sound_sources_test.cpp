/*
 * Checks how a clip name becomes a loaded clip and how a JSON record becomes the settings of a
 * sound source. The clip tests run against the real data folder and then against a temporary one
 * with damaged files, counting log entries to show what is read or reported again. The record
 * tests parse inline JSON and check group names against the real mixer. The data folder is shared
 * by the whole process, so a test that redirects it has to put it back before the next one loads
 * from it.
 */
#include "content/audio/SoundSources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "content/audio/GameClips.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SettingsAsset.h"
#include "tests/support/TempDir.h"

namespace content {
namespace {

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Comparing the pointers of two requests shows that the second gets the same clip object and not
// an equal copy.
TEST(GameClipTest, TheDataFoldersClipIsReadOncePerRun) {
    engine::CaptureLogSink log;
    const auto shift = GameClip("shift");
    ASSERT_NE(shift, nullptr);
    EXPECT_EQ(shift->name(), "shift");
    EXPECT_FALSE(shift->streamed());
    EXPECT_EQ(GameClip("shift"), shift);
    const auto music = GameClip("music_race", engine::AudioLoadMode::Stream);
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->streamed());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// Failures are remembered like successes: a clip that could not be read is not reported again on
// the next request.
TEST(GameClipTest, AMissingOrBrokenFileIsNamedOnceAndTheBuiltInClipStandsIn) {
    engine::CaptureLogSink log;
    engine::testing::TempDir dir;
    // Both files are read before the folder is switched, because DataFolder() would then point at
    // the temporary one.
    const std::string music = ReadBytes(engine::Resources::DataFolder() / "Audio/music_race.ogg");
    const std::string beep = ReadBytes(engine::Resources::DataFolder() / "Audio/start3.wav");
    engine::testing::WriteBytes(dir / "data/Audio/music_race.ogg", music.substr(0, music.size() / 2));
    // A WAV file needs at least 44 bytes of headers before its first sample, so 30 bytes hold no
    // sound.
    engine::testing::WriteBytes(dir / "data/Audio/start3.wav", beep.substr(0, 30));
    // The test above may have loaded music_race in this same process; the null expected below
    // means that clip must not answer for the new folder.
    engine::Resources::SetDataFolder(dir / "data");
    const auto builtIn = engine::AudioClip::Tone("start3", 440.0f, 0.2f);
    for (int run = 0; run < 2; ++run) {
        EXPECT_EQ(GameClip("start3", engine::AudioLoadMode::Whole, builtIn), builtIn);
        EXPECT_EQ(GameClip("music_race", engine::AudioLoadMode::Stream), nullptr);
        EXPECT_EQ(GameClip("launch", engine::AudioLoadMode::Whole, builtIn), builtIn);
    }
    // Two runs of three requests make six failures but three errors, one for each clip. The launch
    // clip was never written to the folder, so it counts as missing, not broken.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 3);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, (dir / "data/Audio/start3.wav").string()), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, (dir / "data/Audio/music_race.ogg").string()), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Audio/launch.wav: no such sound file"), 1);
    engine::Resources::SetDataFolder({});
}

TEST(SoundSourceSettingsTest, ReadsARecordAndLeavesOutAnAbsentOne) {
    const auto mixer = engine::AudioMixer::Load("Audio/GameMixer");
    const auto asset = engine::SettingsAsset::Parse(
        R"({"music": {"m_clip": "music_menu", "m_stream": true, "m_loop": true, "m_volume": 0.5,
                      "m_group": "Music"},
            "clicks": {}})",
        "Sounds.json");
    const auto music = SoundSourceSettings::Read(asset, "music", *mixer);
    ASSERT_TRUE(music.has_value());
    EXPECT_EQ(music->m_clip, "music_menu");
    EXPECT_TRUE(music->m_stream);
    EXPECT_TRUE(music->m_loop);
    EXPECT_FLOAT_EQ(music->m_volume, 0.5f);
    EXPECT_EQ(music->m_group, "Music");
    // An empty record is still a record and takes the defaults, such as volume 1; a key that is
    // absent gives no settings at all.
    const auto clicks = SoundSourceSettings::Read(asset, "clicks", *mixer);
    ASSERT_TRUE(clicks.has_value());
    EXPECT_TRUE(clicks->m_clip.empty());
    EXPECT_FLOAT_EQ(clicks->m_volume, 1.0f);
    EXPECT_TRUE(clicks->m_group.empty());
    EXPECT_FALSE(SoundSourceSettings::Read(asset, "ambience", *mixer).has_value());
}

TEST(SoundSourceSettingsTest, ABrokenRecordNamesTheFileAndTheField) {
    const auto mixer = engine::AudioMixer::Load("Audio/GameMixer");
    struct Case {
        const char* record;
        const char* message;
    };
    // The last two messages stop after the field name, as the check looks for a part of the text
    // and leaves the rest of the wording open.
    const Case cases[] = {
        {R"({"m_group": "Effects"})",
         "Sounds.json: field 's.m_group': the mixer 'GameMixer' has no group 'Effects'"},
        {R"({"m_volume": 1.5})", "Sounds.json: field 's.m_volume': expected a number from 0.0 to 1.0"},
        {R"({"m_loop": "yes"})", "Sounds.json: field 's.m_loop'"},
        {R"({"m_clip": 3})", "Sounds.json: field 's.m_clip'"},
    };
    for (const Case& c : cases) {
        const auto asset =
            engine::SettingsAsset::Parse(std::string(R"({"s": )") + c.record + "}", "Sounds.json");
        try {
            SoundSourceSettings::Read(asset, "s", *mixer);
            // Reached only if nothing was thrown; ADD_FAILURE does not end the test, so the
            // remaining cases still run.
            ADD_FAILURE() << c.record << " was accepted";
        } catch (const engine::AssetError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace content
