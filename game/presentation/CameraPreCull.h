#pragma once

#include "engine/event/Subscription.h"
#include "engine/scene/Component.h"

namespace engine {
class Camera;
class Renderer;
}  // namespace engine

namespace game {

// Widens what every camera culls against to a 180-degree view (the camera's largest), so nothing in
// front of a camera is culled, while the picture keeps the camera's own view: before each camera
// draws, its culling matrix is set to the projection × world-to-camera of the widened view. Needs the
// renderer from the container; without one (a headless race) it does nothing.
class CameraPreCull : public engine::Component {
public:
    static constexpr float kCullingFieldOfView = 180.0f;

    void Inject(engine::di::Container& container) override;
    void RenderPipelineManagerOnBeginCameraRendering(engine::Camera& cam);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Renderer* _renderer = nullptr;
    engine::Subscription _onBeginCameraRendering;
};

}  // namespace game
