/*
 * Runs a frame in a fixed order: lay out the UI, collect the scenes, draw each camera, then draw
 * the screen canvases on top. The drawing itself goes through virtual calls between BeginFrame and
 * EndFrame. uiList_ points into the UI's draw list and is set only for the length of one frame.
 */
#include "engine/render/Renderer.h"

#include "engine/scene/Engine.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Renderer::SetUi(UiSystem& ui, UiFonts& fonts, ImageReader images) {
    ui_ = &ui;
    uiFonts_ = &fonts;
    spriteTextures_.Reset(std::move(images));
}

void Renderer::ClearUi() {
    ui_ = nullptr;
    uiFonts_ = nullptr;
    spriteTextures_.Reset({});
}

void Renderer::DrawCanvas(const CanvasDrawList& canvas, const Matrix4x4& drawToClip, bool world) {
    // ui_ is not null here, since callers get their canvases from uiList_, which BuildUi sets only
    // when there is a UI.
    uiMesh_.Build(canvas, uiFonts_, spriteTextures_, ui_->sprites());
    if (uiMesh_.quadCount() == 0) {
        return;
    }
    // DrawUi adds to the overall count, so the difference is the UI's own share.
    const int before = stats_.drawCalls;
    DrawUi(uiMesh_, drawToClip, world, stats_);
    stats_.uiDrawCalls += stats_.drawCalls - before;
    stats_.uiQuads += static_cast<int>(uiMesh_.quadCount());
}

void Renderer::BuildUi() {
    uiList_ = nullptr;
    if (ui_ == nullptr) {
        return;
    }
    // A screen size not yet set is never passed on, and an unchanged one causes no new SetScreen.
    if (screenSize_.x > 0.0f && screenSize_.y > 0.0f && ui_->screenSize() != screenSize_) {
        ui_->SetScreen(screenSize_, ui_->dpi());
    }
    uiList_ = &ui_->BuildDrawList();
}

void Renderer::RenderFrame(Engine& engine) {
    stats_ = RenderStats{};
    BuildUi();
    queue_.Collect(engine);
    BeginFrame();
    ClearScreen();
    for (Camera* camera : queue_.cameras()) {
        Draw(*camera);
    }
    if (uiList_ != nullptr) {
        bool begun = false;
        for (const CanvasDrawList& canvas : uiList_->canvases()) {
            if (canvas.mode != CanvasRenderMode::ScreenSpace || canvas.items.empty()) {
                continue;
            }
            // Done at the first canvas that has something to draw, so a frame without one skips
            // it.
            if (!begun) {
                BeginScreenCanvases();
                begun = true;
            }
            const Matrix4x4 toClip = Matrix4x4::Ortho(0.0f, canvas.size.x, 0.0f, canvas.size.y, -1.0f, 1.0f);
            DrawCanvas(canvas, toClip, false);
        }
    }
    EndFrame();
    uiList_ = nullptr;
}

// Neither clears the screen nor draws screen canvases; world canvases still appear through Draw.
void Renderer::RenderCamera(Camera& camera) {
    stats_ = RenderStats{};
    BuildUi();
    queue_.Collect(camera.engine());
    BeginFrame();
    Draw(camera);
    EndFrame();
    uiList_ = nullptr;
}

void Renderer::Draw(Camera& camera) {
    camera.screenSize(screenSize_);
    // Has to come before Build, so that a listener's changes to the camera count for this very
    // draw.
    m_onBeginCameraRendering.Invoke(camera);
    ++stats_.cameras;
    queue_.Build(camera, view_);
    stats_.culled += queue_.culledLastBuild();
    if (camera.renderDepthTexture()) {
        const int width = camera.pixelWidth(), height = camera.pixelHeight();
        std::shared_ptr<RenderTarget>& depth = camera.depthPassTarget();
        // The camera keeps its depth target between frames; it is made anew only when the pixel
        // size changes.
        if (!depth || depth->width() != width || depth->height() != height) {
            depth = std::make_shared<RenderTarget>(width, height, 24, true);
        }
        DrawDepthPass(view_, *depth);
    }
    DrawView(view_, stats_);
    if (uiList_ == nullptr || view_.viewport.width <= 0.0f || view_.viewport.height <= 0.0f) {
        return;
    }
    const Matrix4x4 viewProjection = view_.projection * view_.view;
    for (const CanvasDrawList& canvas : uiList_->canvases()) {
        if (canvas.mode == CanvasRenderMode::WorldSpace && !canvas.items.empty() &&
            LayerMask::Contains(camera.cullingMask(), canvas.canvas->gameObject().layer())) {
            // Read right to left: draw space to world, then world to clip.
            DrawCanvas(canvas, viewProjection * canvas.drawToWorld, true);
        }
    }
}

}  // namespace engine
