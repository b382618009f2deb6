/*
 * Shows the main menu's figures and hands control from the menu to the race. Awake hides the HUD,
 * game-over and settings screens and writes the record and gold; after that the menu waits for the
 * start button, the space key or the settings button. Unset screen references and unbound services
 * are skipped.
 */
#include "game/ui/MainMenuView.h"

#include <fmt/format.h>

#include "engine/di/Container.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/core/Log.h"
#include "game/progress/GameSettings.h"
#include "game/race/DragRaceManager.h"
#include "game/ui/GameOverView.h"
#include "game/ui/HUDView.h"
#include "game/ui/SettingsMenuView.h"

namespace game {

void MainMenuView::Inject(engine::di::Container& container) {
    _raceManager = container.TryResolve<DragRaceManager>();
    _input = container.TryResolve<engine::Input>();
}

void MainMenuView::Awake() {
    Log::Info("MainMenuView created");
    if (HUDView* hud = _hudView.get()) {
        hud->gameObject().SetActive(false);
    }
    if (GameOverView* gameOver = _gameOverView.get()) {
        gameOver->gameObject().SetActive(false);
    }
    if (SettingsMenuView* settings = _settingsView.get()) {
        settings->gameObject().SetActive(false);
    }
    // Both figures are read only here, so a later change does not reach these labels. A record of
    // 9.5 is written as "9.50".
    const GameSettings& settings = GameSettings::m_Instance();
    if (engine::Text* time = _timeText.get()) {
        time->text(fmt::format("{:.2f}", settings.m_timeRecord.m_value));
    }
    if (engine::Text* gold = _goldText.get()) {
        gold->text(fmt::format("{}", settings.m_goldCount.m_value));
    }
}

void MainMenuView::Update() {
    if (_input != nullptr && _input->GetKeyDown(engine::Key::Space)) {
        OnStartClick();
    }
}

// Update calls this for the space key too. The HUD is switched on before StartRace, so it is
// already active when the race begins.
void MainMenuView::OnStartClick() {
    Log::Info("MainMenuView.OnStartClick");
    gameObject().SetActive(false);
    if (HUDView* hud = _hudView.get()) {
        hud->gameObject().SetActive(true);
    }
    if (_raceManager != nullptr) {
        _raceManager->StartRace();
    }
}

void MainMenuView::OnSettingsClick() {
    Log::Info("MainMenuView.OnSettingsClick");
    if (SettingsMenuView* settings = _settingsView.get()) {
        settings->gameObject().SetActive(true);
    }
}

}  // namespace game
