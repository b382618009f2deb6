#pragma once

#include "engine/event/DesignerEvent.h"
#include "engine/math/Vector2.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderTarget.h"

namespace engine {

class Engine;

// Counts of the last RenderFrame (or RenderCamera).
struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int triangles = 0;
    int culled = 0;
};

// Draws the engine's scenes. A back end (the OpenGL ES one) implements the drawing; this base walks the
// scenes, culls and sorts for each camera and calls the back end once per camera.
//
// RenderFrame: the screen is cleared to black, then each enabled camera on an active object draws in
// ascending depth: m_onBeginCameraRendering is said with it (listeners may change it, its culling
// matrix for one), its depth pass runs when it asks for a depth texture, then its view: clear, opaque
// surfaces front to back with depth, transparent ones back to front.
//
// Resources (meshes, textures, targets) are uploaded on first use and again after a change; their GPU
// objects go with them. Everything runs on the thread that owns the graphics context.
class Renderer {
public:
    virtual ~Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The drawable size of the screen in pixels; the platform sets it (after a resize too).
    Vector2 screenSize() const { return screenSize_; }
    void screenSize(Vector2 value) { screenSize_ = value; }

    void RenderFrame(Engine& engine);
    // Draws one camera now, as in a frame, into its target or onto the screen (a finish picture).
    // Counts go to stats() as for a frame of that one camera.
    void RenderCamera(Camera& camera);

    // Copies the target's colour into image (resized to the target), rows from the top. False with an
    // error logged when the back end cannot read it.
    virtual bool ReadPixels(const RenderTarget& target, Bitmap& image) = 0;
    // The same for the screen as drawn so far (before the platform presents it).
    virtual bool ReadScreen(Bitmap& image) = 0;

    const RenderStats& stats() const { return stats_; }

    // Said for each camera right before it is culled and drawn.
    DesignerEvent<Camera&> m_onBeginCameraRendering;

protected:
    Renderer() = default;

    virtual void BeginFrame() {}
    virtual void ClearScreen() = 0;
    // Draws the view's opaque surfaces' depth into the target's depth texture.
    virtual void DrawDepthPass(const CameraView& view, const RenderTarget& target) = 0;
    virtual void DrawView(const CameraView& view, RenderStats& stats) = 0;
    virtual void EndFrame() {}

private:
    void Draw(Camera& camera);

    Vector2 screenSize_;
    RenderQueue queue_;
    CameraView view_;
    RenderStats stats_;
};

}  // namespace engine
