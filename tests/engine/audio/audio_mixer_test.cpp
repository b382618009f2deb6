#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/resources/AssetError.h"
#include "engine/resources/SettingsAsset.h"

namespace engine {
namespace {

std::shared_ptr<AudioMixer> GameLikeMixer() {
    return AudioMixer::Create(
        "Mixer", {{"Master", ""}, {"Sound", "Master"}, {"Music", "Master"}, {"Engines", "Sound"}},
        {{"SoundVolume", "Sound"}, {"MusicVolume", "Music"}},
        {{"Loud", {{"Master", 0.0f}}}, {"Quiet", {{"Sound", -20.0f}, {"Music", -6.0f}}}}, "Loud");
}

float Db(float gain) {
    return 20.0f * std::log10(gain);
}

TEST(AudioMixerTest, AGroupHearsItsOwnLevelTimesEveryLevelAboveIt) {
    const auto mixer = GameLikeMixer();
    const auto engines = mixer->FindGroup("Engines");
    ASSERT_TRUE(engines);
    EXPECT_EQ(engines->parent()->name(), "Sound");
    EXPECT_EQ(mixer->masterGroup()->parent(), nullptr);
    EXPECT_FLOAT_EQ(engines->gain(), 1.0f);

    EXPECT_TRUE(mixer->SetFloat("SoundVolume", -6.0f));
    EXPECT_NEAR(Db(engines->gain()), -6.0f, 1e-4f);
    EXPECT_NEAR(Db(mixer->FindGroup("Sound")->gain()), -6.0f, 1e-4f);
    EXPECT_FLOAT_EQ(mixer->FindGroup("Music")->gain(), 1.0f);

    mixer->FindSnapshot("Quiet")->TransitionTo(0.0f);
    EXPECT_NEAR(Db(engines->gain()), -26.0f, 1e-3f) << "the parameter adds to the snapshot's level";
    EXPECT_NEAR(Db(mixer->FindGroup("Music")->gain()), -6.0f, 1e-3f);
    EXPECT_EQ(mixer->currentSnapshot()->name(), "Quiet");
}

TEST(AudioMixerTest, EightyDecibelsDownIsSilenceAndUnknownParametersChangeNothing) {
    const auto mixer = GameLikeMixer();
    const auto sound = mixer->FindGroup("Sound");
    for (const float off : {-80.0f, -100.0f, -1e9f}) {
        EXPECT_TRUE(mixer->SetFloat("SoundVolume", off));
        EXPECT_EQ(sound->gain(), 0.0f) << off;
        EXPECT_EQ(mixer->FindGroup("Engines")->gain(), 0.0f) << off;
    }
    EXPECT_GT(AudioMixer::DecibelsToGain(-79.9f), 0.0f);
    float value = 1.0f;
    EXPECT_TRUE(mixer->GetFloat("SoundVolume", value));
    EXPECT_EQ(value, -1e9f);
    EXPECT_FALSE(mixer->SetFloat("Volume", 0.0f));
    EXPECT_FALSE(mixer->GetFloat("Volume", value));
    EXPECT_TRUE(mixer->ClearFloat("SoundVolume"));
    EXPECT_FLOAT_EQ(sound->gain(), 1.0f);
}

TEST(AudioMixerTest, ATransitionMovesEveryGroupLinearlyInDecibels) {
    const auto mixer = GameLikeMixer();
    const auto sound = mixer->FindGroup("Sound");
    const auto music = mixer->FindGroup("Music");
    mixer->TransitionToSnapshot(*mixer->FindSnapshot("Quiet"), 2.0f);
    EXPECT_TRUE(mixer->inTransition());
    for (int step = 1; step <= 10; ++step) {
        mixer->Update(0.25f);
        const float done = std::min(1.0f, 0.25f * static_cast<float>(step) / 2.0f);
        EXPECT_NEAR(sound->volume(), -20.0f * done, 1e-4f) << step;
        EXPECT_NEAR(music->volume(), -6.0f * done, 1e-4f) << step;
    }
    EXPECT_FALSE(mixer->inTransition());
    // Going back starts from where it is, also mid-way through another transition.
    mixer->FindSnapshot("Loud")->TransitionTo(1.0f);
    mixer->Update(0.5f);
    EXPECT_NEAR(sound->volume(), -10.0f, 1e-4f);
    mixer->FindSnapshot("Quiet")->TransitionTo(1.0f);
    mixer->Update(0.5f);
    EXPECT_NEAR(sound->volume(), -15.0f, 1e-4f);
}

TEST(AudioMixerTest, RejectsAMixerThatCannotBeBuilt) {
    using Groups = std::vector<AudioMixer::GroupDesc>;
    EXPECT_THROW(AudioMixer::Create("m", Groups{}, {}, {}), std::invalid_argument);
    EXPECT_THROW(AudioMixer::Create("m", Groups{{"A", "B"}}, {}, {}), std::invalid_argument);
    EXPECT_THROW(AudioMixer::Create("m", Groups{{"A", ""}, {"A", "A"}}, {}, {}), std::invalid_argument);
    EXPECT_THROW(AudioMixer::Create("m", Groups{{"A", ""}, {"B", ""}}, {}, {}), std::invalid_argument);
    EXPECT_THROW(AudioMixer::Create("m", Groups{{"A", ""}, {"B", "C"}}, {}, {}), std::invalid_argument);
    EXPECT_THROW(AudioMixer::Create("m", Groups{{"A", ""}}, {{"P", "X"}}, {}), std::invalid_argument);
    EXPECT_THROW(AudioMixer::Create("m", Groups{{"A", ""}}, {}, {{"S", {{"X", 0.0f}}}}),
                 std::invalid_argument);
    EXPECT_THROW(AudioMixer::Create("m", Groups{{"A", ""}}, {}, {}, "S"), std::invalid_argument);
    const auto other = GameLikeMixer();
    EXPECT_THROW(GameLikeMixer()->TransitionToSnapshot(*other->FindSnapshot("Quiet"), 0.0f),
                 std::invalid_argument);
}

TEST(AudioMixerTest, AnAssetBuildsTheMixerAndNamesTheFieldAtFault) {
    const auto mixer = AudioMixer::FromAsset(SettingsAsset::Parse(R"({
        "m_groups": [ { "m_name": "Master" }, { "m_name": "Music", "m_parent": "Master" } ],
        "m_exposedParameters": [ { "m_name": "MusicVolume", "m_group": "Music" } ],
        "m_snapshots": [ { "m_name": "Menu", "m_volumes": { "Music": -3.5 } } ],
        "m_startSnapshot": "Menu"
    })",
                                                                  "Mixer.json"),
                                             "Mixer");
    EXPECT_NEAR(mixer->FindGroup("Music")->volume(), -3.5f, 1e-5f);
    EXPECT_TRUE(mixer->SetFloat("MusicVolume", -1.0f));

    struct Case {
        const char* json;
        const char* field;
    };
    const Case cases[] = {
        {R"({"m_groups": []})", "m_groups"},
        {R"({"m_groups": [{"m_name": ""}]})", "m_groups[0].m_name"},
        {R"({"m_groups": [{"m_name": "A", "m_parent": "B"}]})", "m_groups[0].m_parent"},
        {R"({"m_groups": [{"m_name": "A"}, {"m_name": "B"}]})", "m_groups[1].m_parent"},
        {R"({"m_groups": [{"m_name": "A"}, {"m_name": "A", "m_parent": "A"}]})", "m_groups[1].m_name"},
        {R"({"m_groups": [{"m_name": "A"}], "m_exposedParameters": [{"m_name": "P", "m_group": "Z"}]})",
         "m_exposedParameters[0].m_group"},
        {R"({"m_groups": [{"m_name": "A"}], "m_snapshots": [{"m_name": "S", "m_volumes": {"Z": 0}}]})",
         "m_snapshots[0].m_volumes.Z"},
        {R"({"m_groups": [{"m_name": "A"}], "m_snapshots": [{"m_name": "S", "m_volumes": {"A": "loud"}}]})",
         "m_snapshots[0].m_volumes.A"},
        {R"({"m_groups": [{"m_name": "A"}], "m_startSnapshot": "S"})", "m_startSnapshot"},
    };
    for (const Case& c : cases) {
        try {
            AudioMixer::FromAsset(SettingsAsset::Parse(c.json, "Bad.json"), "Bad");
            ADD_FAILURE() << c.json;
        } catch (const AssetError& error) {
            EXPECT_EQ(error.file(), "Bad.json") << c.json;
            EXPECT_EQ(error.field(), c.field) << c.json << ": " << error.what();
        }
    }
}

TEST(AudioMixerTest, TheGamesMixerAssetHasItsGroupsParametersAndSnapshots) {
    const auto mixer = AudioMixer::Load("Audio/GameMixer");
    for (const char* group : {"Master", "Sound", "Music"}) {
        EXPECT_TRUE(mixer->FindGroup(group)) << group;
    }
    float value = 1.0f;
    EXPECT_TRUE(mixer->GetFloat("SoundVolume", value));
    EXPECT_TRUE(mixer->GetFloat("MusicVolume", value));
    for (const char* snapshot : {"InMainMenu", "InGame", "InReward", "InTutorial"}) {
        EXPECT_TRUE(mixer->FindSnapshot(snapshot)) << snapshot;
    }
    EXPECT_EQ(mixer->currentSnapshot()->name(), "InMainMenu");
}

}  // namespace
}  // namespace engine
