/*
 * Hooks into the renderer's begin-camera event; Inject must run before Awake, which subscribes
 * only when a renderer was resolved.
 */
#include "game/presentation/CameraPreCull.h"

#include "engine/di/Container.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace game {

void CameraPreCull::Inject(engine::di::Container& container) {
    _renderer = container.TryResolve<engine::Renderer>();
}

void CameraPreCull::Awake() {
    if (_renderer != nullptr) {
        _onBeginCameraRendering = _renderer->m_onBeginCameraRendering.AddScopedListener(
            [this](engine::Camera& cam) { RenderPipelineManagerOnBeginCameraRendering(cam); });
    }
}

void CameraPreCull::OnDestroy() {
    // The listener captures this, so it must not outlive the component.
    _onBeginCameraRendering.Reset();
}

void CameraPreCull::RenderPipelineManagerOnBeginCameraRendering(engine::Camera& cam) {
    // Saved so that the camera's own angle can be put back once the culling matrix is computed
    // from the wide one.
    const float fieldOfView = cam.fieldOfView();
    cam.fieldOfView(kCullingFieldOfView);
    cam.cullingMatrix(cam.projectionMatrix() * cam.worldToCameraMatrix());
    cam.fieldOfView(fieldOfView);
}

}  // namespace game
