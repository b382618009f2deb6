#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/Message.h"

namespace engine {
class Text;
}

namespace game {

class CarInfo;
class Player;
class SceneQueue;

// The settings screen: music, sound effects and the speed unit toggles, the language cycle, the
// privacy-policy page and the profile reset. Every choice is stored in GameSettings at once, before
// anything announces it; the screen keeps nothing of its own.
class SettingsMenuView : public engine::Component {
public:
    static constexpr const char* kPrivacyPolicyPath = "/torvaline/privacy-policy/";

    // --- designer-set ---
    engine::Ref<engine::Text> m_musicButtonText;
    engine::Ref<engine::Text> m_soundButtonText;
    engine::Ref<engine::Text> m_unitButtonText;
    engine::Ref<engine::Text> m_languageButtonText;
    // The privacy-policy site's base address ("https://host"), from the screens' settings asset.
    std::string m_privacyPolicySite;

    void Inject(engine::di::Container& container) override;

    void OnCloseClick();
    void OnMusicClick();
    void OnSoundClick();
    void OnUnitClick();
    void OnLanguageClick();
    void OnPolicyClick();
    // Asks through the native dialog first; only a confirmation clears the profile and reloads.
    void OnProfileClear();
    void UpdateLocalize();

    // The page OnPolicyClick opens: base + path + the language's page name + ".html".
    std::string PrivacyPolicyUrl() const;
    int m_currentLanguageIndex() const { return _currentLanguageIndex; }

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void ClearProfile();
    void UpdateMusicText();
    void UpdateSoundText();
    void UpdateUnitText();

    SceneQueue* _sceneQueue = nullptr;
    Player* _player = nullptr;
    CarInfo* _carInfo = nullptr;
    Subscription _onLocalizationChanged;
    int _currentLanguageIndex = 0;
};

}  // namespace game
