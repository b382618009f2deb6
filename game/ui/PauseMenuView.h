#pragma once

#include "engine/scene/Component.h"

namespace game {

// The pause screen, opened from the race HUD: the game stands still (time scale 0) while it is
// shown and runs again (time scale 1) once it is hidden, whoever hides it.
class PauseMenuView : public engine::Component {
public:
    // Bound to the pause screen's close button.
    void OnCloseClick();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
