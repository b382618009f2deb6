/*
 * Checks which clip names may lead to a replacement sound file, and what a request answers when
 * the name is refused or the built-in clip is streamed. The fixture points the data folder at a
 * temporary game and switches the desktop behaviour on; both settings are process-wide. Each
 * request runs as a routine on a component, and the engine is stepped until the routine ends,
 * after which the collected answers are compared.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavWriter.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "game/audio/AudioResources.h"
#include "tests/engine/audio/SignalMeasure.h"
#include "tests/support/TempDir.h"

namespace game {
namespace {

using Clip = AudioResources::Clip;

// An empty component, needed only as the owner on which the request's routine runs.
struct Runner : engine::Component {};

TEST(SoundFileNamesTest, OnlyAPlainFileNameCanNameAReplacement) {
    // Dots, spaces and non-ASCII letters are all fine; "..start" passes because only the whole
    // names "." and ".." mean a folder.
    for (const char* name : {"start3", "engine_loop_muscle", "Gift Box", "a.b", "..start", "звук"}) {
        EXPECT_TRUE(AudioResources::IsSoundFileName(name)) << name;
    }
    for (const char* name : {"", ".", "..", "../start3", "../../etc/passwd", "/etc/passwd", "Sounds/start3",
                             "a\\b", "..\\x", "line\nbreak", "nul\x01"}) {
        EXPECT_FALSE(AudioResources::IsSoundFileName(name)) << name;
    }
}

// A desktop game installed in a temporary folder, as for the replacement files, with a file placed
// where an escaping name would reach.
class ReplacementFileTest : public ::testing::Test {
protected:
    ReplacementFileTest() {
        std::filesystem::create_directories(dir / "game_Data");
        engine::Resources::SetDataFolder(dir / "game_Data");
        // Without this override the answer would depend on the data folder; on mobile or in the
        // editor GetAudio never reads a file.
        AudioResources::SetMobileOrEditorForTests(false);
    }
    // Undoes both process-wide settings, which would otherwise carry over into later tests.
    ~ReplacementFileTest() override {
        engine::Resources::SetDataFolder({});
        AudioResources::SetMobileOrEditorForTests(std::nullopt);
    }

    // Runs one request to its end and returns what it answered. The wait is bounded by 20 seconds
    // of real time, so a request that hangs shows up as a failed comparison in the caller.
    std::vector<Clip> Answers(const Clip& clip) {
        std::vector<Clip> answers;
        const auto handle = runner.StartRoutine(
            AudioResources::GetAudio(clip, [&](Clip c) { answers.push_back(std::move(c)); }));
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (handle.IsRunning() && std::chrono::steady_clock::now() < giveUp) {
            engine.Step(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return answers;
    }

    engine::testing::TempDir dir;
    engine::CaptureLogSink log;
    engine::Engine engine;
    Runner& runner = engine.CreateScene("Main").CreateObject("Runner").AddComponent<Runner>();
};

TEST_F(ReplacementFileTest, ANameThatWouldLeaveTheSoundsFolderIsRefusedAndTheBuiltInClipKept) {
    const std::string wav = engine::EncodeWav16(engine::testing::Sine(440.0, 0.1, 8000), 8000, 1);
    // Both files exist and hold valid sound, so keeping the built-in clip can only come from
    // refusing the name. "sub/x" stays below Sounds but is refused too, because a name may not
    // contain a separator.
    engine::testing::WriteBytes(dir / "secret.wav", wav);
    engine::testing::WriteBytes(dir / "Sounds" / "sub" / "x.wav", wav);
    for (const char* name : {"../secret", "sub/x"}) {
        const Clip builtIn = engine::AudioClip::Tone(name, 440.0f, 0.1f);
        EXPECT_EQ(Answers(builtIn), std::vector<Clip>{builtIn}) << name;
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "would leave the Sounds folder"), 1) << name;
        // Remembered: asked again, it answers at once without another error.
        EXPECT_EQ(Answers(builtIn), std::vector<Clip>{builtIn}) << name;
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "would leave the Sounds folder"), 1) << name;
        // Empties the log so that the next name's error is again counted from zero.
        log.Clear();
    }
}

TEST_F(ReplacementFileTest, AStreamedBuiltInClipIsReplacedByAStreamedFile) {
    const std::vector<float> wave = engine::testing::Sine(220.0, 0.5, 22050, 0.5);
    engine::testing::WriteBytes(dir / "Sounds" / "music_menu.wav", engine::EncodeWav16(wave, 22050, 1));
    const auto builtIn = std::make_shared<const engine::AudioClip>(
        "music_menu", 44100, 2, 10, [] { return std::unique_ptr<engine::AudioStream>(); });
    const std::vector<Clip> answers = Answers(builtIn);
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_NE(answers[0], builtIn);
    EXPECT_TRUE(answers[0]->streamed());
    EXPECT_EQ(answers[0]->sampleRate(), 22050);
    // The file is mono, so each sample of the wave is one frame.
    EXPECT_EQ(answers[0]->frameCount(), wave.size());
    EXPECT_EQ(log.entries().size(), 0u);
}

}  // namespace
}  // namespace game
