#include "engine/render/Renderer.h"

#include "engine/scene/Engine.h"

namespace engine {

void Renderer::RenderFrame(Engine& engine) {
    stats_ = RenderStats{};
    queue_.Collect(engine);
    BeginFrame();
    ClearScreen();
    for (Camera* camera : queue_.cameras()) {
        Draw(*camera);
    }
    EndFrame();
}

void Renderer::RenderCamera(Camera& camera) {
    stats_ = RenderStats{};
    queue_.Collect(camera.engine());
    BeginFrame();
    Draw(camera);
    EndFrame();
}

void Renderer::Draw(Camera& camera) {
    camera.screenSize(screenSize_);
    m_onBeginCameraRendering.Invoke(camera);
    ++stats_.cameras;
    queue_.Build(camera, view_);
    stats_.culled += queue_.culledLastBuild();
    if (camera.renderDepthTexture()) {
        const int width = camera.pixelWidth(), height = camera.pixelHeight();
        std::shared_ptr<RenderTarget>& depth = camera.depthPassTarget();
        if (!depth || depth->width() != width || depth->height() != height) {
            depth = std::make_shared<RenderTarget>(width, height, 24, true);
        }
        DrawDepthPass(view_, *depth);
    }
    DrawView(view_, stats_);
}

}  // namespace engine
