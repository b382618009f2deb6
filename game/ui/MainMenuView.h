#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Input;
class Text;
}  // namespace engine

namespace game {

class DragRaceManager;
class GameOverView;
class HUDView;
class SettingsMenuView;

// The main menu over the garage when the race scene opens: the best time and the gold, written once,
// the start button (or the space key) that starts the race, and the settings button.
class MainMenuView : public engine::Component {
public:
    // --- designer-set ---
    engine::Ref<HUDView> _hudView;
    engine::Ref<GameOverView> _gameOverView;
    engine::Ref<SettingsMenuView> _settingsView;
    engine::Ref<engine::Text> _timeText;
    engine::Ref<engine::Text> _goldText;

    void Inject(engine::di::Container& container) override;

    void OnStartClick();
    void OnSettingsClick();

protected:
    void Awake() override;
    void Update() override;

private:
    DragRaceManager* _raceManager = nullptr;
    const engine::Input* _input = nullptr;
};

}  // namespace game
