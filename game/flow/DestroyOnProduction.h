#pragma once

#include "engine/scene/Component.h"

namespace game {

// Marks designer-only helpers: its object is destroyed as soon as it is created, so it never lives
// into the game's first frame.
class DestroyOnProduction : public engine::Component {
protected:
    void Awake() override;
};

}  // namespace game
