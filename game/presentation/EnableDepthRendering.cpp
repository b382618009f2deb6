/*
 * Switches on depth texture rendering once, at Awake, for the camera on the same object; without
 * one it only reports the assertion.
 */
#include "game/presentation/EnableDepthRendering.h"

#include "engine/render/Camera.h"
#include "game/core/Log.h"

namespace game {

void EnableDepthRendering::Awake() {
    engine::Camera* camera = GetComponent<engine::Camera>();
    Log::AssertIfNull(camera, "EnableDepthRendering: no Camera on the object", &gameObject());
    if (camera != nullptr) {
        camera->renderDepthTexture(true);
    }
}

}  // namespace game
