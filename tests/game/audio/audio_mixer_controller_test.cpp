/*
 * Checks that the sound and music switches reach the mixer at launch, when they change and after a
 * restart. The fixture's container holds the controller, which follows GameSettings and writes
 * each switch to a volume parameter. One test reads those parameters, another measures the tones
 * in the mix itself, and the last parses settings assets without the fixture to check defaults and
 * errors.
 */
#include "game/audio/AudioMixerController.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/resources/AssetError.h"
#include "engine/resources/SettingsAsset.h"
#include "tests/game/audio/AudioFixture.h"

namespace game {
namespace {

using testing::AudioTest;

class AudioMixerControllerTest : public AudioTest {};

TEST_F(AudioMixerControllerTest, TheInstallerBindsItsOwnSettingsAndStartsTheController) {
    // Addresses are compared, not values: the container hands out the installer's own settings
    // object, so the installer has to outlive the container.
    EXPECT_EQ(&project->Resolve<AudioMixerController::Settings>(), &installer->m_settings);
    EXPECT_EQ(&controller().m_settings(), &installer->m_settings);
    EXPECT_EQ(project->TryResolve<engine::di::IInitializable>(), &controller());
    const AudioMixerController::Settings& settings = controller().m_settings();
    EXPECT_EQ(settings.m_inMainMenuSnapshot->name(), "InMainMenu");
    EXPECT_EQ(settings.m_InGameSnapshot->name(), "InGame");
    EXPECT_EQ(settings.m_InRewardSnapshot->name(), "InReward");
    EXPECT_EQ(settings.m_InTutorial->name(), "InTutorial");
    EXPECT_EQ(settings.m_soundVolumeParam, "SoundVolume");
    EXPECT_EQ(settings.m_musicVolumeParam, "MusicVolume");
    EXPECT_EQ(settings.m_minVolume, -100.0f);
    EXPECT_EQ(settings.m_maxVolume, 0.0f);
}

TEST_F(AudioMixerControllerTest, TheStoredSwitchesAreAppliedAtLaunchAndFollowedAfter) {
    GameSettings::m_Instance().m_soundEnabled(false);
    // Launch drops the GameSettings instance, so the switch applied below comes from the store.
    Quit();
    Launch();
    // Before any sound plays.
    EXPECT_EQ(Parameter("SoundVolume"), -100.0f);
    EXPECT_EQ(Parameter("MusicVolume"), 0.0f);

    // -33 is neither end of the range, so a rewrite by the music switch would show as -100 or 0.
    mixer().SetFloat("SoundVolume", -33.0f);  // a mark: the music switch must leave it alone
    GameSettings::m_Instance().m_musicEnabled(false);
    EXPECT_EQ(Parameter("MusicVolume"), -100.0f);
    GameSettings::m_Instance().m_musicEnabled(true);
    EXPECT_EQ(Parameter("MusicVolume"), 0.0f);
    EXPECT_EQ(Parameter("SoundVolume"), -33.0f);
    GameSettings::m_Instance().m_soundEnabled(true);
    EXPECT_EQ(Parameter("SoundVolume"), 0.0f);

    // Disposed with its container, it follows no more.
    engine::AudioMixer& kept = mixer();
    // Holds a share of the mixer, so it can still be read whatever the container lets go of.
    const auto mixerAlive = kept.shared_from_this();
    project.reset();
    GameSettings::m_Instance().m_soundEnabled(false);
    // Starts at 1 so that a failed read cannot pass for the expected 0. A controller still
    // listening would have set -100.
    float value = 1.0f;
    kept.GetFloat("SoundVolume", value);
    EXPECT_EQ(value, 0.0f);
}

TEST_F(AudioMixerControllerTest, TheSwitchesSilenceTheirGroupInTheMixAlsoAfterARestart) {
    engine::Scene& scene = engine.CreateScene("Main");
    // Two different tones let one mix be measured for both groups at once.
    const double soundHz = 440.0;
    const double musicHz = 660.0;
    auto playBoth = [&] {
        AddSource(scene.CreateObject("Sound"), "Sound", soundHz).Play();
        AddSource(scene.CreateObject("Music"), "Music", musicHz).Play();
        // Twelve frames leave eight to settle before the last four, which LevelAt measures.
        Frames(12);
    };
    playBoth();
    const double soundOn = LevelAt(soundHz);
    const double musicOn = LevelAt(musicHz);
    EXPECT_GT(soundOn, 20.0);
    EXPECT_GT(musicOn, 20.0);

    GameSettings::m_Instance().m_soundEnabled(false);
    Frames(6);
    // A thousandth of the earlier level is 60 dB down. Of the 6 frames stepped, two are left for
    // the change to take hold before the four measured.
    EXPECT_LT(LevelAt(soundHz), soundOn * 1e-3) << "sound silenced";
    EXPECT_NEAR(LevelAt(musicHz) / musicOn, 1.0, 0.05) << "music untouched";

    // The game closes and launches again on the same store.
    for (engine::SceneObject* object : {engine.Find("Sound"), engine.Find("Music")}) {
        engine::Destroy(*object);
    }
    Frames(2);
    Quit();
    Launch();
    playBoth();
    EXPECT_LT(LevelAt(soundHz), soundOn * 1e-3) << "still silenced after the restart";
    EXPECT_NEAR(LevelAt(musicHz) / musicOn, 1.0, 0.05);

    // The switches flip in opposite directions, so each tone has to follow its own one.
    GameSettings::m_Instance().m_musicEnabled(false);
    GameSettings::m_Instance().m_soundEnabled(true);
    Frames(6);
    EXPECT_NEAR(LevelAt(soundHz) / soundOn, 1.0, 0.05);
    EXPECT_LT(LevelAt(musicHz), musicOn * 1e-3);
}

TEST(AudioMixerSettingsTest, ASnapshotTheMixerLacksIsNamedWithItsField) {
    const auto asset = engine::SettingsAsset::Parse(R"({
        "m_settings": { "m_audioMixer": "Audio/GameMixer", "m_InGameSnapshot": "InLobby" }
    })",
                                                    "Installer.json");
    try {
        // FromAsset has to throw; reaching the next line fails the test. The error's field is the
        // key passed here, a dot and the member's name.
        AudioMixerController::Settings::FromAsset(asset, "m_settings");
        ADD_FAILURE();
    } catch (const engine::AssetError& error) {
        EXPECT_EQ(error.file(), "Installer.json");
        EXPECT_EQ(error.field(), "m_settings.m_InGameSnapshot");
        EXPECT_NE(std::string(error.what()).find("no snapshot 'InLobby'"), std::string::npos);
    }
    const auto missingMixer = engine::SettingsAsset::Parse(
        R"({ "m_settings": { "m_audioMixer": "Audio/NoMixer" } })", "Installer.json");
    try {
        AudioMixerController::Settings::FromAsset(missingMixer, "m_settings");
        ADD_FAILURE();
    } catch (const engine::AssetError& error) {
        EXPECT_EQ(error.field(), "m_settings.m_audioMixer");
    }
    // Snapshots may be left out; the defaults hold for what is not given.
    const auto settings = AudioMixerController::Settings::FromAsset(
        engine::SettingsAsset::Parse(R"({ "s": { "m_audioMixer": "Audio/GameMixer" } })", "Min.json"), "s");
    EXPECT_EQ(settings.m_InTutorial, nullptr);
    EXPECT_EQ(settings.m_minVolume, -100.0f);
}

}  // namespace
}  // namespace game
