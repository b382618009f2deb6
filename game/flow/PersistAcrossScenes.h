#pragma once

#include "engine/scene/Component.h"

namespace game {

// Carries its object (with the object's whole root tree) into the persistent scene on creation, so
// scene loads leave it alone.
class PersistAcrossScenes : public engine::Component {
protected:
    void Awake() override;
};

}  // namespace game
