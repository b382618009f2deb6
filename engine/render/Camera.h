#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/Ray.h"
#include "engine/render/RenderTarget.h"
#include "engine/scene/Component.h"
#include "engine/scene/LayerMask.h"

namespace engine {

// What a camera does with its viewport before drawing: draw the sky (SkyGradient, else the background
// colour), fill with the background colour, clear depth only (draw over what earlier cameras drew),
// or nothing.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// A view of the loaded scenes, drawn by the renderer each frame while enabled on an active object:
// into its target when it has one, else onto the screen within its viewport rectangle. Cameras draw in
// ascending depth (equal depths in the order found). A camera draws the renderers on the layers of its
// culling mask whose bounds meet its culling volume.
//
// The camera looks along its object's forward axis (+z) with its up axis up. World-to-camera space is
// right-handed like OpenGL's eye space: the camera looks down its -z there, so a point d units in front
// has camera-space z = -d.
class Camera : public Component {
public:
    static constexpr float kMinFieldOfView = 0.00001f;
    static constexpr float kMaxFieldOfView = 179.0f;

    // The vertical angle in degrees, limited to kMinFieldOfView ... kMaxFieldOfView.
    float fieldOfView() const { return fieldOfView_; }
    void fieldOfView(float degrees);
    float nearClipPlane() const { return near_; }
    void nearClipPlane(float value) { near_ = value; }
    float farClipPlane() const { return far_; }
    void farClipPlane(float value) { far_ = value; }
    bool orthographic() const { return orthographic_; }
    void orthographic(bool value) { orthographic_ = value; }
    // Half the view's height in world units, for orthographic cameras.
    float orthographicSize() const { return orthographicSize_; }
    void orthographicSize(float value) { orthographicSize_ = value; }

    // The viewport as fractions of the output (0, 0 bottom left; 1, 1 top right).
    Rect rect() const { return rect_; }
    void rect(Rect value) { rect_ = value; }
    float depth() const { return depth_; }
    void depth(float value) { depth_ = value; }
    std::uint32_t cullingMask() const { return cullingMask_; }
    void cullingMask(std::uint32_t value) { cullingMask_ = value; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void clearFlags(CameraClearFlags value) { clearFlags_ = value; }
    Color backgroundColor() const { return background_; }
    void backgroundColor(Color value) { background_ = value; }

    // The off-screen target it draws into instead of the screen; null for the screen.
    const std::shared_ptr<RenderTarget>& targetTexture() const { return target_; }
    void targetTexture(std::shared_ptr<RenderTarget> value) { target_ = std::move(value); }

    // With it on, each rendering first draws the opaque surfaces' depth into depthTexture().
    bool renderDepthTexture() const { return renderDepthTexture_; }
    void renderDepthTexture(bool value) { renderDepthTexture_ = value; }
    // The depth of its last rendering (depth 0 near ... 1 far); null before one or with it off.
    std::shared_ptr<Texture> depthTexture() const;

    // The size of the screen this camera draws on when it has no target, kept up to date by the
    // renderer (0 × 0 until a renderer has run).
    Vector2 screenSize() const { return screenSize_; }
    void screenSize(Vector2 value) { screenSize_ = value; }

    // The viewport in pixels of the output (target or screen), origin at the bottom left.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // Width over height of the viewport; 1 for an empty one.
    float aspect() const;

    Matrix4x4 projectionMatrix() const;
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }
    // projection × world-to-camera, unless a culling matrix was set: that one then decides what is
    // culled, while the picture still uses the normal view.
    Matrix4x4 cullingMatrix() const;
    void cullingMatrix(const Matrix4x4& value) { cullingMatrix_ = value; }
    void ResetCullingMatrix() { cullingMatrix_.reset(); }

    // x, y in pixels of the output; z the distance in front of the camera in world units.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // The world point at pixel (x, y) of the output, screen.z world units in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // From the near plane through the pixel.
    Ray ScreenPointToRay(Vector2 screen) const;

    // The renderer's depth pass target for this camera.
    std::shared_ptr<RenderTarget>& depthPassTarget() { return depthPass_; }

private:
    Vector2 OutputSize() const;

    float fieldOfView_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    Rect rect_{0.0f, 0.0f, 1.0f, 1.0f};
    float depth_ = 0.0f;
    std::uint32_t cullingMask_ = LayerMask::kEverything;
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    Color background_{0.19f, 0.3f, 0.47f, 1.0f};
    std::shared_ptr<RenderTarget> target_;
    bool renderDepthTexture_ = false;
    std::shared_ptr<RenderTarget> depthPass_;
    Vector2 screenSize_;
    std::optional<Matrix4x4> cullingMatrix_;
};

}  // namespace engine
