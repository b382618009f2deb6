#include "game/audio/AudioResources.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Engine.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavBytes.h"

namespace game {
namespace {

using Clip = AudioResources::Clip;
using engine::testing::Pcm16;
using engine::testing::Wav;
using engine::testing::WriteBytes;

struct Runner : engine::Component {};

// A desktop game installed in a temporary folder: <dir>/game_Data is the data folder, replacement
// sounds go to <dir>/Sounds. Every test makes its own built-in clips, so the process-wide answers of
// earlier tests never apply.
class AudioResourcesTest : public ::testing::Test {
protected:
    AudioResourcesTest() {
        std::filesystem::create_directories(dir / "game_Data");
        engine::Resources::SetDataFolder(dir / "game_Data");
    }
    ~AudioResourcesTest() override {
        engine::Resources::SetDataFolder({});
        AudioResources::SetMobileOrEditorForTests(std::nullopt);
    }

    std::filesystem::path SoundFile(const std::string& name) const {
        return dir / "Sounds" / (name + ".wav");
    }

    // Starts GetAudio on the runner; the answers land in `answers`.
    engine::RoutineHandle Request(const Clip& clip) {
        return runner.StartRoutine(
            AudioResources::GetAudio(clip, [this](Clip c) { answers.push_back(std::move(c)); }));
    }

    // Steps frames until the routine has ended, giving the file reader time between frames; a
    // loaded machine may take a while to run the reader, so the bound is generous wall-clock time.
    void StepUntilEnded(const engine::RoutineHandle& handle) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (handle.IsRunning() && std::chrono::steady_clock::now() < giveUp) {
            engine.Step(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_FALSE(handle.IsRunning());
    }

    engine::testing::TempDir dir;
    engine::CaptureLogSink log;
    engine::Engine engine;
    engine::Scene& scene = engine.CreateScene("Main");
    engine::SceneObject& object = scene.CreateObject("Runner");
    Runner& runner = object.AddComponent<Runner>();
    std::vector<Clip> answers;
};

TEST(AudioResourcesUrlTest, TheSoundsFolderStandsBesideTheDataFolder) {
    for (const char* folder : {"/opt/game/game_Data", "/opt/game/game_Data/"}) {
        engine::Resources::SetDataFolder(folder);
        EXPECT_EQ(AudioResources::SoundUrl("start3"), "file:///opt/game/Sounds/start3.wav") << folder;
    }
    engine::Resources::SetDataFolder({});
}

TEST_F(AudioResourcesTest, TheBuildsDataFolderIsTheEditorAnInstalledDataFolderIsNot) {
    EXPECT_FALSE(AudioResources::IsMobileOrEditor());
    engine::Resources::SetDataFolder(DRAGRACE_DATA_DIR);
    EXPECT_TRUE(AudioResources::IsMobileOrEditor());
    // The same folder reached through a link is still the build's.
    std::filesystem::create_directory_symlink(DRAGRACE_DATA_DIR, dir / "linked_Data");
    engine::Resources::SetDataFolder(dir / "linked_Data");
    EXPECT_TRUE(AudioResources::IsMobileOrEditor());
}

TEST_F(AudioResourcesTest, OnPhonesAndInTheEditorTheBuiltInClipIsAnsweredAtOnce) {
    const Clip builtIn = engine::AudioClip::Tone("start3", 440.0f, 0.1f);
    WriteBytes(SoundFile("start3"), Wav(1, 1, 8000, 16, Pcm16({100})));
    AudioResources::SetMobileOrEditorForTests(true);
    EXPECT_FALSE(Request(builtIn).IsRunning());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], builtIn);

    // Nothing was remembered for the clip: on the desktop its file is read.
    AudioResources::SetMobileOrEditorForTests(false);
    const auto handle = Request(builtIn);
    EXPECT_EQ(answers.size(), 1u);
    StepUntilEnded(handle);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_NE(answers[1], builtIn);
    EXPECT_EQ(answers[1]->sampleRate(), 8000);
}

TEST_F(AudioResourcesTest, NoClipIsAnsweredAtOnceAndNoResponseEndsQuietly) {
    EXPECT_FALSE(Request(nullptr).IsRunning());
    EXPECT_EQ(answers, std::vector<Clip>{nullptr});
    EXPECT_FALSE(runner.StartRoutine(AudioResources::GetAudio(engine::AudioClip::Tone("x", 440.0f, 0.1f), {}))
                     .IsRunning());
    EXPECT_EQ(log.entries().size(), 0u);
}

TEST_F(AudioResourcesTest, WithoutASoundsFolderTheBuiltInClipIsKeptQuietly) {
    const Clip builtIn = engine::AudioClip::Tone("click", 440.0f, 0.1f);
    // Answered during the first step: there is nothing to read.
    EXPECT_FALSE(Request(builtIn).IsRunning());
    EXPECT_EQ(answers, std::vector<Clip>{builtIn});
    EXPECT_TRUE(log.entries().empty());
    // Remembered, as a missing file is: a folder that appears later is not looked into.
    WriteBytes(SoundFile("click"), Wav(1, 1, 8000, 16, Pcm16({100})));
    EXPECT_FALSE(Request(builtIn).IsRunning());
    EXPECT_EQ(answers, (std::vector<Clip>{builtIn, builtIn}));
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(AudioResourcesTest, AMissingFileLogsOnceAndTheBuiltInClipIsKept) {
    std::filesystem::create_directories(dir / "Sounds");
    const Clip builtIn = engine::AudioClip::Tone("start2", 440.0f, 0.1f);
    const auto handle = Request(builtIn);
    EXPECT_TRUE(answers.empty());
    StepUntilEnded(handle);
    EXPECT_EQ(answers, std::vector<Clip>{builtIn});
    const std::string path = SoundFile("start2").string();
    EXPECT_EQ(
        log.Texts(engine::LogLevel::Error),
        std::vector<std::string>{"error request [file://" + path + ", " + path + ": cannot open the file]"});

    // The answer is remembered: a file that appears later is not read, and nothing more is logged.
    WriteBytes(SoundFile("start2"), Wav(1, 1, 8000, 16, Pcm16({100})));
    EXPECT_FALSE(Request(builtIn).IsRunning());
    EXPECT_EQ(answers, (std::vector<Clip>{builtIn, builtIn}));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST_F(AudioResourcesTest, AnUnreadableFileIsAnErrorToo) {
    const Clip builtIn = engine::AudioClip::Tone("start1", 440.0f, 0.1f);
    WriteBytes(SoundFile("start1"), engine::testing::Riff(""));
    StepUntilEnded(Request(builtIn));
    EXPECT_EQ(answers, std::vector<Clip>{builtIn});
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "start1.wav: no data chunk]"), 1);
}

TEST_F(AudioResourcesTest, APresentFileReplacesTheClipAndIsReadOnce) {
    const Clip builtIn = engine::AudioClip::Tone("start0", 440.0f, 0.1f);
    WriteBytes(SoundFile("start0"), Wav(1, 2, 22050, 16, Pcm16({16384, -16384})));
    StepUntilEnded(Request(builtIn));
    ASSERT_EQ(answers.size(), 1u);
    const Clip loaded = answers[0];
    ASSERT_NE(loaded, builtIn);
    EXPECT_EQ(loaded->name(), "start0");
    EXPECT_EQ(loaded->channels(), 2);
    EXPECT_EQ(loaded->samples(), (std::vector<float>{0.5f, -0.5f}));

    std::filesystem::remove(SoundFile("start0"));
    EXPECT_FALSE(Request(builtIn).IsRunning());
    EXPECT_EQ(answers, (std::vector<Clip>{loaded, loaded}));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(AudioResourcesTest, ARequestWhoseComponentGoesAwayNeverAnswers) {
    const Clip builtIn = engine::AudioClip::Tone("start3", 440.0f, 0.1f);
    WriteBytes(SoundFile("start3"), Wav(1, 1, 8000, 16, Pcm16({100})));
    const auto handle = Request(builtIn);
    object.SetActive(false);
    EXPECT_FALSE(handle.IsRunning());
    for (int frame = 0; frame < 10; ++frame) {
        engine.Step(1.0f / 60.0f);
    }
    EXPECT_TRUE(answers.empty());
}

}  // namespace
}  // namespace game
