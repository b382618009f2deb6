/*
 * Ties the engine's time scale to this screen's visibility: the close button only deactivates the
 * object, and OnDisable then sets time running again.
 */
#include "game/ui/PauseMenuView.h"

#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "game/core/Log.h"

namespace game {

void PauseMenuView::OnEnable() {
    Log::Info("TimeScale set to 0");
    engine().time().timeScale(0.0f);
}

void PauseMenuView::OnDisable() {
    Log::Info("TimeScale set to 1");
    engine().time().timeScale(1.0f);
}

void PauseMenuView::OnCloseClick() {
    Log::Info("PauseMenuView.OnCloseClick");
    gameObject().SetActive(false);
}

}  // namespace game
