#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/LayoutLoader.h"

namespace engine {
class Button;
class Scene;
class UiSystem;
}  // namespace engine

namespace game {
class DragRaceManager;
class GameOverView;
class GarageMenuView;
class HUDView;
class MainMenuView;
class PauseMenuView;
class AdOverlayView;
class RewardAdController;
class SaveWarningView;
class SettingsMenuView;
class UpgradeButtonsView;
}  // namespace game

namespace content {

// The race scene's screens, loaded from their layouts under assets/UI/ when the scene is injected:
// the main menu, the garage with its carousel and upgrade panel, the HUD with the tutorial overlay,
// the pause, settings and result screens, the failed-save warning over all of them, the rewarded-ad
// controller and what the advertising stand-in shows while an ad plays. Each layout's elements are
// found by their names (ClickButton presses a button by name, as a player would).
//
// The UI is the one bound in the container (the front end's, which it feeds with pointers). Without
// one the scene gets a UI of its own, measured with fixed advances: everything is laid out and
// clickable by name, but no pointer reaches it, so the first race's tutorial, which waits for a
// finger on the control, is left out rather than freezing a game nobody can unfreeze.
class RaceScreens final : public engine::Component, public engine::di::Installer {
public:
    static constexpr const char* kSettingsAsset = "UI/ScreenSettings";
    static constexpr std::string_view kLayouts[] = {"UI/Garage",      "UI/MainMenu",     "UI/Hud",
                                                    "UI/Pause",       "UI/Settings",     "UI/GameOver",
                                                    "UI/SaveWarning", "UI/Advertisement"};

    engine::Ref<game::DragRaceManager> m_dragRaceManager;

    void InstallBindings(engine::di::Container& container) override;
    void Inject(engine::di::Container& container) override;

    // --- after injection ---
    const std::vector<engine::LoadedLayout>& layouts() const { return layouts_; }
    // The button of that name (or path) in any of the layouts, else nullptr.
    engine::Button* FindButton(std::string_view name) const;
    // Clicks the button of that name as a pointer would; false when there is none or it does not
    // react (inactive, disabled or not interactable).
    bool ClickButton(std::string_view name) const;
    engine::UiSystem* ui() const { return ui_; }
    bool ownsUi() const { return ownsUi_; }

    game::MainMenuView* mainMenu = nullptr;
    game::GarageMenuView* garage = nullptr;
    game::UpgradeButtonsView* upgrades = nullptr;
    game::HUDView* hud = nullptr;
    game::PauseMenuView* pause = nullptr;
    game::SettingsMenuView* settings = nullptr;
    game::GameOverView* gameOver = nullptr;
    game::RewardAdController* ads = nullptr;
    game::SaveWarningView* saveWarning = nullptr;
    game::AdOverlayView* adOverlay = nullptr;

private:
    void Build(engine::di::Container& container);

    std::vector<engine::LoadedLayout> layouts_;
    engine::UiSystem* ui_ = nullptr;
    bool ownsUi_ = false;
};

// Adds the screens to a race scene being built; the race manager's HUD, result screen, garage and
// garage camera are set when the scene is injected.
RaceScreens& AddRaceScreens(engine::Scene& scene, game::DragRaceManager& manager);

// The screens of a loaded race scene, or nullptr.
RaceScreens* FindRaceScreens(const engine::Scene* scene);

}  // namespace content
