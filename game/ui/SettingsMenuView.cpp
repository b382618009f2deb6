/*
 * Turns clicks on the settings screen into stored settings and writes the button texts back from
 * what was stored. Each toggle flips its value in GameSettings and then refreshes its own label,
 * while a language change refreshes all three labels through the localizator's message. The
 * profile reset takes a longer path: a native dialog, a grouped reset of the settings and the
 * running services, then a reload of the current scene.
 */
#include "game/ui/SettingsMenuView.h"

#include <algorithm>

#include "engine/di/Container.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/services/Device.h"
#include "engine/ui/Text.h"
#include "game/core/Log.h"
#include "game/debug/NativeAlert.h"
#include "game/flow/SceneQueue.h"
#include "game/localization/Localizator.h"
#include "game/progress/CarInfo.h"
#include "game/progress/GameSettings.h"
#include "game/progress/Player.h"

namespace game {

namespace {
// The font is updated together with the text, because the new language may need other glyphs. A
// label that is not set is skipped.
void SetLocalized(const engine::Ref<engine::Text>& label, const char* key) {
    if (engine::Text* text = label.get()) {
        const Localizator& localizator = Localizator::m_Instance();
        text->text(localizator.Localize(key));
        localizator.UpdateFont(text);
    }
}
}  // namespace

// Each service may be absent; ClearProfile checks each pointer before using it.
void SettingsMenuView::Inject(engine::di::Container& container) {
    _sceneQueue = container.TryResolve<SceneQueue>();
    _player = container.TryResolve<Player>();
    _carInfo = container.TryResolve<CarInfo>();
}

void SettingsMenuView::Awake() {
    UpdateLocalize();
    _onLocalizationChanged =
        Localizator::LOCALIZATION_CHANGED.SubscribeScoped({this, &SettingsMenuView::UpdateLocalize});
}

// The index is looked up again each time the screen opens, so the language cycle continues from
// the stored language even if that was changed elsewhere.
void SettingsMenuView::OnEnable() {
    UpdateLocalize();
    const std::vector<std::string>& languages = Localizator::m_Instance().m_languages();
    const std::string& stored = GameSettings::m_Instance().m_language.m_value;
    const auto found = std::find(languages.begin(), languages.end(), stored);
    // A stored language that is not in the list counts as index 0, so the next click moves on to
    // index 1, or stays at 0 when only one language exists.
    _currentLanguageIndex = found != languages.end() ? static_cast<int>(found - languages.begin()) : 0;
}

void SettingsMenuView::UpdateLocalize() {
    UpdateMusicText();
    UpdateSoundText();
    UpdateUnitText();
}

void SettingsMenuView::UpdateMusicText() {
    SetLocalized(m_musicButtonText,
                 GameSettings::m_Instance().m_musicEnabled() ? "Settings.MusicOn" : "Settings.MusicOff");
}

void SettingsMenuView::UpdateSoundText() {
    SetLocalized(m_soundButtonText,
                 GameSettings::m_Instance().m_soundEnabled() ? "Settings.SoundOn" : "Settings.SoundOff");
}

// The unit setting is a flag: true means KPH, false MPH.
void SettingsMenuView::UpdateUnitText() {
    SetLocalized(m_unitButtonText,
                 GameSettings::m_Instance().m_unit.m_value ? "Settings.KPH" : "Settings.MPH");
}

// The label is refreshed after the setter because UpdateMusicText reads the setting again rather
// than taking the new value. The sound and unit toggles follow the same order.
void SettingsMenuView::OnMusicClick() {
    Log::Info("SettingsMenuView.OnMusicClick");
    GameSettings& settings = GameSettings::m_Instance();
    settings.m_musicEnabled(!settings.m_musicEnabled());
    UpdateMusicText();
}

void SettingsMenuView::OnSoundClick() {
    Log::Info("SettingsMenuView.OnSoundClick");
    GameSettings& settings = GameSettings::m_Instance();
    settings.m_soundEnabled(!settings.m_soundEnabled());
    UpdateSoundText();
}

void SettingsMenuView::OnUnitClick() {
    Log::Info("SettingsMenuView.OnUnitClick");
    GameSettings& settings = GameSettings::m_Instance();
    settings.m_unit.SetAndSave(!settings.m_unit.m_value);
    UpdateUnitText();
}

void SettingsMenuView::OnLanguageClick() {
    Log::Info("SettingsMenuView.OnLanguageClick");
    Localizator& localizator = Localizator::m_Instance();
    const std::vector<std::string>& languages = localizator.m_languages();
    // An empty list has to stop here, since the modulo below would divide by zero.
    if (languages.empty()) {
        Log::Error("SettingsMenuView.OnLanguageClick: no language is offered");
        return;
    }
    // Wraps at the end of the list: with three languages, index 2 gives (2 + 1) % 3 = 0.
    _currentLanguageIndex = (_currentLanguageIndex + 1) % static_cast<int>(languages.size());
    const std::string language = languages[static_cast<std::size_t>(_currentLanguageIndex)];
    // Stored before the localizator switches, so code that runs during the switch already finds
    // the new language in GameSettings.
    GameSettings::m_Instance().m_language.SetAndSave(language);
    localizator.m_language(language);
}

// The page name is itself a localized text, under the key "identificator", so each language can
// lead to its own page. The path starts with a slash, so the base address must not end with one.
std::string SettingsMenuView::PrivacyPolicyUrl() const {
    return m_privacyPolicySite + kPrivacyPolicyPath + Localizator::m_Instance().Localize("identificator") +
           ".html";
}

void SettingsMenuView::OnPolicyClick() {
    Log::Info("SettingsMenuView.OnPolicyClick");
    engine::Device().browser.Open(PrivacyPolicyUrl());
}

void SettingsMenuView::OnProfileClear() {
    Log::Info("SettingsMenuView.OnProfileClear");
    const Localizator& localizator = Localizator::m_Instance();
    // The callback captures this reference instead of the bare pointer: after the view is
    // destroyed, get() yields null, where a captured this would dangle.
    engine::Ref<SettingsMenuView> self(this);
    // The native dialog answers on a later call (or at once on the desktop); the screen may be gone
    // by then, and only the first button confirms.
    NativeAlert::ShowDialog(
        localizator.Localize("Settings.ClearProfileTitle"),
        localizator.Localize("Settings.ClearProfileQuestion"),
        [self](int button) {
            if (SettingsMenuView* view = self.get(); view != nullptr && button == 0) {
                view->ClearProfile();
            }
        },
        localizator.Localize("Settings.ClearProfileYes"), localizator.Localize("Settings.ClearProfileNo"));
}

// Runs only from the dialog's confirmation. The settings are reset first, because the services
// below are filled from the values that the reset leaves.
void SettingsMenuView::ClearProfile() {
    Log::Info("SettingsMenuView.ClearProfile");
    GameSettings& settings = GameSettings::m_Instance();
    {
        // The group spans the reset and the services' setters, which may write settings
        // themselves. The inner block ends it before the scene reload is requested.
        GameSettings::WriteGroup group;
        settings.ResetSettings();
        // The run's services keep the balance and the levels in memory: they start over too, or the
        // next purchase would write the old values back.
        if (_player != nullptr) {
            _player->m_goldCount(settings.m_goldCount.m_value);
            _player->Init();
        }
        if (_carInfo != nullptr) {
            _carInfo->m_speedUpgrade(settings.m_speedUpgradesCount.m_value);
            _carInfo->m_nitroUpgrade(settings.m_nitroUpgradesCount.m_value);
            _carInfo->m_engineUpgrade(settings.m_engineUpgradesCount.m_value);
        }
    }
    // Loads the scene this object is in once more, so its objects start from the cleared profile.
    // Without a scene queue the profile is still cleared, but nothing reloads.
    if (_sceneQueue != nullptr) {
        _sceneQueue->LoadScene(gameObject().scene().path(), engine::LoadSceneMode::Single, {}, {}, {}, false);
    }
}

void SettingsMenuView::OnCloseClick() {
    Log::Info("SettingsMenuView.OnCloseClick");
    gameObject().SetActive(false);
}

}  // namespace game
