#pragma once

#include "engine/event/DesignerEvent.h"
#include "engine/math/Vector2.h"
#include "engine/render/Bitmap.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/SpriteTextures.h"
#include "engine/render/UiMesh.h"

namespace engine {

class Engine;
class UiFonts;
class UiSystem;
class DrawList;
struct CanvasDrawList;

// Counts of the last RenderFrame (or RenderCamera).
struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;  // the UI's too
    int triangles = 0;
    int culled = 0;
    int uiDrawCalls = 0;
    int uiQuads = 0;  // the UI's rectangles and glyphs drawn
};

// Draws the engine's scenes. A back end (the OpenGL ES one) implements the drawing; this base walks the
// scenes, culls and sorts for each camera and calls the back end once per camera.
//
// RenderFrame: the screen is cleared to black, then each enabled camera on an active object draws in
// ascending depth: m_onBeginCameraRendering is said with it (listeners may change it, its culling
// matrix for one), its depth pass runs when it asks for a depth texture, then its view: clear, opaque
// surfaces front to back with depth, transparent ones back to front.
//
// With a UI (SetUi) the frame also draws the UI's draw list (UiSystem::BuildDrawList, built once at
// the start of the frame): each world canvas in the view of every camera whose culling mask holds the
// canvas's layer, right after the view's own surfaces, depth-tested against them; then the screen
// canvases over everything, on the screen, in canvas order. The renderer keeps the UI's screen at its
// own drawable size, so the canvases match the pixels they are drawn on.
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

    // The UI drawn with every frame: its texts in the faces of `fonts` (the UI's measurer, so drawn
    // widths are measured widths), its sprites read by `images` (LoadPng in the SDL back end). Both
    // must outlive the renderer or be let go with ClearUi.
    void SetUi(UiSystem& ui, UiFonts& fonts, ImageReader images);
    void ClearUi();
    UiSystem* ui() const { return ui_; }

    // Said for each camera right before it is culled and drawn.
    DesignerEvent<Camera&> m_onBeginCameraRendering;

protected:
    Renderer() = default;

    virtual void BeginFrame() {}
    virtual void ClearScreen() = 0;
    // Draws the view's opaque surfaces' depth into the target's depth texture.
    virtual void DrawDepthPass(const CameraView& view, const RenderTarget& target) = 0;
    virtual void DrawView(const CameraView& view, RenderStats& stats) = 0;
    // Readies the whole screen for the screen canvases.
    virtual void BeginScreenCanvases() = 0;
    // Draws one canvas's quads in order; drawToClip maps its draw space to clip space. A world canvas
    // is drawn into the view just drawn, depth-tested against it without writing depth.
    virtual void DrawUi(const UiMesh& mesh, const Matrix4x4& drawToClip, bool world, RenderStats& stats) = 0;
    virtual void EndFrame() {}

private:
    void Draw(Camera& camera);
    // Lays the UI out for the screen and takes its draw list (null without a UI).
    void BuildUi();
    void DrawCanvas(const CanvasDrawList& canvas, const Matrix4x4& drawToClip, bool world);

    Vector2 screenSize_;
    UiSystem* ui_ = nullptr;
    UiFonts* uiFonts_ = nullptr;
    SpriteTextures spriteTextures_;
    UiMesh uiMesh_;
    const DrawList* uiList_ = nullptr;  // during a frame
    RenderQueue queue_;
    CameraView view_;
    RenderStats stats_;
};

}  // namespace engine
