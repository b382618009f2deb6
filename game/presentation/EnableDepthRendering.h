#pragma once

#include "engine/scene/Component.h"

namespace game {

// Makes the camera on its object render a depth texture (engine::Camera::depthTexture) from its
// creation on: the renderer draws the opaque surfaces' depth before the camera's picture.
class EnableDepthRendering : public engine::Component {
protected:
    void Awake() override;
};

}  // namespace game
