#pragma once

#include <memory>
#include <string>

#include "engine/render/Renderer.h"

namespace engine {

// The renderer on OpenGL ES 3.0 (GLSL ES 3.00, nothing a phone lacks). Made on the thread whose
// context is current (SdlPlatform makes one) and used there; it must end before the context does.
// Throws std::runtime_error when the current context is not OpenGL ES 3 or a program fails to build.
class GlesRenderer final : public Renderer {
public:
    GlesRenderer();
    ~GlesRenderer() override;

    bool ReadPixels(const RenderTarget& target, Bitmap& image) override;
    bool ReadScreen(Bitmap& image) override;

    // The context's version and renderer strings ("OpenGL ES 3.2 Mesa 22.3.6 / llvmpipe ...").
    std::string contextDescription() const;

protected:
    void BeginFrame() override;
    void ClearScreen() override;
    void DrawDepthPass(const CameraView& view, const RenderTarget& target) override;
    void DrawView(const CameraView& view, RenderStats& stats) override;
    void BeginScreenCanvases() override;
    void DrawUi(const UiMesh& mesh, const Matrix4x4& drawToClip, bool world, RenderStats& stats) override;
    void EndFrame() override;

private:
    // The view's particle systems and trails, after its transparent surfaces.
    void DrawEffects(const CameraView& view, RenderStats& stats);

    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine
