/*
 * Clicks through the settings menu and checks the labels, the stored values and the announcements
 * that result. The view works on process-wide objects: the game settings, the localizator, the
 * device preferences and the native dialogs. The fixture therefore points the preferences at a
 * temporary file before it loads the settings, and the destructor undoes the path and the
 * language. A click changes a setting, which is stored and then announced to subscribers; the
 * tests listen at that moment to check the order.
 */
#include "game/ui/SettingsMenuView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs/DevicePreferences.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/Engine.h"
#include "engine/services/Device.h"
#include "engine/ui/Text.h"
#include "game/localization/Localizator.h"
#include "game/progress/GameSettings.h"
#include "tests/support/TempDir.h"

namespace game {
namespace {

class SettingsMenuViewTest : public ::testing::Test {
protected:
    SettingsMenuViewTest() {
        engine::SetDevicePreferencesPath(dir_ / "prefs.sqlite");
        // The settings object outlives a single test, so it is loaded again from the new, still
        // empty store; otherwise values set by an earlier test would remain.
        GameSettings::m_Instance().LoadSettings();
        Localizator::m_Instance().m_language("English");
        engine::Scene& scene = engine_.CreateScene("Settings");
        // Spans the rest of the constructor, so the view wakes with its label fields already set.
        engine::Engine::AwakeBatch batch(engine_);
        engine::SceneObject& root = scene.CreateObject("Settings");
        view_ = &root.AddComponent<SettingsMenuView>();
        const auto label = [&](const char* name) {
            return &scene.CreateObject(name, &root.transform()).AddComponent<engine::Text>();
        };
        view_->m_musicButtonText = label("Music");
        view_->m_soundButtonText = label("Sound");
        view_->m_unitButtonText = label("Unit");
        view_->m_privacyPolicySite = "https://privacy.dragrace.example";
    }
    ~SettingsMenuViewTest() override {
        Localizator::m_Instance().m_language("English");
        engine::SetDevicePreferencesPath({});
    }

public:
    // Public because the test bodies are derived classes, and C++ does not let them take a pointer
    // to a protected base member through the base's name. It notes what the store holds at the
    // moment of the call; -1 would mean that nothing is stored.
    void OnMusic(bool enabled) {
        heard_.push_back(std::string(enabled ? "on" : "off") + " stored " +
                         std::to_string(engine::DevicePreferences().GetInt("GameSettings#musicEnabled", -1)));
    }
    void OnSound(bool enabled) {
        heard_.push_back(std::string(enabled ? "on" : "off") + " stored " +
                         std::to_string(engine::DevicePreferences().GetInt("GameSettings#soundEnabled", -1)));
    }

protected:
    engine::testing::TempDir dir_;
    engine::Engine engine_;
    SettingsMenuView* view_ = nullptr;
    std::vector<std::string> heard_;
};

TEST_F(SettingsMenuViewTest, TogglesStoreTheValueBeforeTheyAnnounceIt) {
    GameSettings& settings = GameSettings::m_Instance();
    // The scoped subscriptions end with the test body, before the fixture they call into is
    // destroyed.
    Subscription music =
        settings.m_onMusicEnabledSwitch.SubscribeScoped({this, &SettingsMenuViewTest::OnMusic});
    Subscription sound =
        settings.m_onSoundEnabledSwitch.SubscribeScoped({this, &SettingsMenuViewTest::OnSound});
    EXPECT_EQ(view_->m_musicButtonText->text(), "Music: on");
    view_->OnMusicClick();
    EXPECT_EQ(view_->m_musicButtonText->text(), "Music: off");
    view_->OnSoundClick();
    EXPECT_EQ(view_->m_soundButtonText->text(), "Sound: off");
    view_->OnMusicClick();
    // The entries follow the clicks: music off, sound off, music on. Had the announcement come
    // before the store, the number would not match the word.
    EXPECT_EQ(heard_, (std::vector<std::string>{"off stored 0", "off stored 0", "on stored 1"}));

    EXPECT_EQ(view_->m_unitButtonText->text(), "km/h");
    view_->OnUnitClick();
    EXPECT_EQ(view_->m_unitButtonText->text(), "mph");
    // Miles per hour is stored as 0, so the fallback is -1 to tell a stored 0 from a missing key.
    EXPECT_EQ(engine::DevicePreferences().GetInt("GameSettings#unit", -1), 0);
}

TEST_F(SettingsMenuViewTest, TheLanguageButtonCyclesTheOfferedLanguagesAndRelocalizes) {
    // The stored choice and the language in use are separate values, so both are set to start from
    // a consistent Russian state.
    GameSettings::m_Instance().m_language.SetAndSave("Russian");
    Localizator::m_Instance().m_language("Russian");
    view_->gameObject().SetActive(false);
    view_->gameObject().SetActive(true);  // reads the stored language's index
    EXPECT_EQ(view_->m_currentLanguageIndex(), 1);
    EXPECT_EQ(view_->m_musicButtonText->text(), "Музыка: вкл.");
    // Russian is at index 1 and the next click gives English, so the list wraps round; the click
    // after that returns to Russian. The labels and the policy page's file name follow.
    view_->OnLanguageClick();
    EXPECT_EQ(GameSettings::m_Instance().m_language.m_value, "English");
    EXPECT_EQ(view_->m_musicButtonText->text(), "Music: on");
    EXPECT_EQ(view_->PrivacyPolicyUrl(), "https://privacy.dragrace.example/torvaline/privacy-policy/en.html");
    view_->OnLanguageClick();
    EXPECT_EQ(GameSettings::m_Instance().m_language.m_value, "Russian");
    EXPECT_EQ(view_->PrivacyPolicyUrl(), "https://privacy.dragrace.example/torvaline/privacy-policy/ru.html");
}

TEST_F(SettingsMenuViewTest, ClearingTheProfileWaitsForTheDialogsConfirmation) {
    GameSettings& settings = GameSettings::m_Instance();
    settings.m_goldCount.SetAndSave(1234);
    int asked = 0;
    // The responder plays the user: the number it returns is the index of the chosen action, here
    // 1, which must leave the gold at 1234.
    engine::Device().native.SetDialogResponder([&](const engine::NativePlatform::Dialog&) {
        ++asked;
        return 1;  // "Cancel"
    });
    view_->OnProfileClear();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(settings.m_goldCount.m_value, 1234);
    engine::Device().native.SetDialogResponder([&](const engine::NativePlatform::Dialog& dialog) {
        ++asked;
        EXPECT_EQ(dialog.actions.size(), 2u);
        return 0;  // "Clear"
    });
    view_->OnProfileClear();
    EXPECT_EQ(asked, 2);
    // The loaded value has to be reset as well as the stored one, since the running game reads the
    // former.
    EXPECT_EQ(settings.m_goldCount.m_value, 0);
    EXPECT_EQ(engine::DevicePreferences().GetInt("GameSettings#goldCount", 0),
              0);  // reset: the default again
    // The responder holds a reference to the local counter and the device outlives this test, so
    // it must be removed before the function returns.
    engine::Device().native.SetDialogResponder({});
}

}  // namespace
}  // namespace game
