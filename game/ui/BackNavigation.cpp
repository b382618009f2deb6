/*
 * Turns one back press into one action on the first active screen, tried in a fixed order:
 * settings, pause, race HUD, main menu. Update polls the input and calls OnBack, which looks only
 * at which views are active, so no stack of screens is kept. The quit question is answered later
 * through a callback; _askingToQuit stays true until then, and further presses in the main menu do
 * nothing.
 */
#include "game/ui/BackNavigation.h"

#include "engine/di/Container.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "game/core/Log.h"
#include "game/debug/NativeAlert.h"
#include "game/localization/Localizator.h"
#include "game/ui/HUDView.h"
#include "game/ui/MainMenuView.h"
#include "game/ui/PauseMenuView.h"
#include "game/ui/SettingsMenuView.h"

namespace game {

void BackNavigation::Inject(engine::di::Container& container) {
    _input = container.TryResolve<engine::Input>();
}

bool BackNavigation::IsShown(const engine::Component* view) {
    return view != nullptr && view->gameObject().activeInHierarchy();
}

void BackNavigation::Update() {
    if (_input == nullptr) {
        return;
    }
    if (_input->GetActionDown(engine::InputAction::Back) || _input->GetKeyDown(engine::Key::GamepadB)) {
        OnBack();
    }
}

void BackNavigation::OnBack() {
    // Order decides here: with the settings and the pause screen both active, one press closes
    // only the settings.
    if (SettingsMenuView* settings = m_settings.get(); IsShown(settings)) {
        settings->OnCloseClick();
    } else if (PauseMenuView* pause = m_pause.get(); IsShown(pause)) {
        pause->OnCloseClick();
    } else if (HUDView* hud = m_hud.get(); IsShown(hud)) {
        hud->OnPauseClick();
    } else if (IsShown(m_mainMenu.get()) && !_askingToQuit) {
        Log::Info("BackNavigation.OnBack: asking to quit");
        _askingToQuit = true;
        const Localizator& localizator = Localizator::m_Instance();
        // The answer can come after this component is gone, so the callback holds a Ref and checks
        // it instead of capturing this.
        engine::Ref<BackNavigation> self(this);
        NativeAlert::ShowDialog(
            localizator.Localize("Menu.QuitTitle"), localizator.Localize("Menu.QuitQuestion"),
            [self](int button) {
                BackNavigation* back = self.get();
                if (back == nullptr) {
                    return;
                }
                back->_askingToQuit = false;
                if (button == 0) {
                    Log::Info("BackNavigation: quit");
                    back->engine().Quit();
                }
            },
            localizator.Localize("Menu.QuitYes"), localizator.Localize("Menu.QuitNo"));
    }
}

}  // namespace game
