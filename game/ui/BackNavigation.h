#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Input;
}

namespace game {

class HUDView;
class MainMenuView;
class PauseMenuView;
class SettingsMenuView;

// The back key (Escape, a controller's B or its Back action): closes the settings or the pause
// screen, opens the pause screen during a race, and in the main menu asks through the native
// dialog whether to quit the game. Reads the bound engine::Input once a frame.
class BackNavigation : public engine::Component {
public:
    engine::Ref<MainMenuView> m_mainMenu;
    engine::Ref<SettingsMenuView> m_settings;
    engine::Ref<PauseMenuView> m_pause;
    engine::Ref<HUDView> m_hud;

    void Inject(engine::di::Container& container) override;
    // What one press of back does now.
    void OnBack();

protected:
    void Update() override;

private:
    static bool IsShown(const engine::Component* view);
    const engine::Input* _input = nullptr;
    bool _askingToQuit = false;
};

}  // namespace game
