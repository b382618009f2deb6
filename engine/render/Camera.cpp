/*
 * Derives a camera's viewport, matrices and screen conversions from its settings and its object's
 * transform. Nothing is cached: each call works from the output size through the pixel rectangle
 * and aspect to the projection, so a changed setting or moved object shows in the next call.
 * Screen conversions use the projection and view matrices, never the culling override.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/math/MathUtil.h"
#include "engine/scene/Transform.h"

namespace engine {

void Camera::fieldOfView(float degrees) {
    fieldOfView_ = Clamp(degrees, kMinFieldOfView, kMaxFieldOfView);
}

std::shared_ptr<Texture> Camera::depthTexture() const {
    // The flag is tested as well as the target, since a target from an earlier rendering may still
    // be held after the option is turned off.
    return renderDepthTexture_ && depthPass_ ? depthPass_->depthTexture() : nullptr;
}

Vector2 Camera::OutputSize() const {
    if (target_) {
        return {static_cast<float>(target_->width()), static_cast<float>(target_->height())};
    }
    return screenSize_;
}

Rect Camera::pixelRect() const {
    const Vector2 size = OutputSize();
    const float x0 = Clamp01(rect_.xMin()), x1 = Clamp01(rect_.xMax());
    const float y0 = Clamp01(rect_.yMin()), y1 = Clamp01(rect_.yMax());
    // Edges are rounded rather than sizes, so viewports sharing an edge neither gap nor overlap:
    // on a 101-pixel output split at 0.5, both use edge 51 and are 51 and 50 wide.
    return Rect::MinMaxRect(std::round(x0 * size.x), std::round(y0 * size.y), std::round(x1 * size.x),
                            std::round(y1 * size.y));
}

int Camera::pixelWidth() const {
    return static_cast<int>(pixelRect().width);
}

int Camera::pixelHeight() const {
    return static_cast<int>(pixelRect().height);
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    return r.width > 0.0f && r.height > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::projectionMatrix() const {
    if (orthographic_) {
        // The size is half the height, so the width follows from the aspect: size 5 at aspect 2
        // spans -10 to 10 across.
        const float h = orthographicSize_, w = orthographicSize_ * aspect();
        return Matrix4x4::Ortho(-w, w, -h, h, near_, far_);
    }
    return Matrix4x4::Perspective(fieldOfView_, aspect(), near_, far_);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // The inverse of the camera's placement without scale, then z mirrored: the engine's left-handed
    // world becomes a right-handed eye space looking down -z.
    const Matrix4x4 placement = Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one());
    return Matrix4x4::Scale({1.0f, 1.0f, -1.0f}) * placement.inverse();
}

Matrix4x4 Camera::cullingMatrix() const {
    return cullingMatrix_ ? *cullingMatrix_ : projectionMatrix() * worldToCameraMatrix();
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Matrix4x4 view = worldToCameraMatrix();
    const Vector4 clip = projectionMatrix() * (view * Vector4(world, 1.0f));
    const Rect r = pixelRect();
    // Keeps the division finite for a point in the camera's own plane, where w is zero.
    const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    // Maps -1 ... 1 onto the viewport: 0.5 in one 800 pixels wide from x = 0 lands at 600. Eye
    // space looks down -z, so the sign is turned to make depth positive in front.
    return {r.x + (clip.x / w + 1.0f) * 0.5f * r.width, r.y + (clip.y / w + 1.0f) * 0.5f * r.height,
            -view.MultiplyPoint3x4(world).z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Ray ray = ScreenPointToRay(screen.xy());
    // The ray runs from the near plane; step along it to the requested depth in front of the camera.
    const Vector3 forward = transform().forward();
    const float along = Dot(ray.direction, forward);
    const float start = Dot(ray.origin - transform().position(), forward);
    // Depth is measured along forward, not along the ray: with along 0.5, start 0.3 and depth 10,
    // t is 19.4.
    const float t = std::fabs(along) > 1e-12f ? (screen.z - start) / along : 0.0f;
    return ray.GetPoint(t);
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    const Rect r = pixelRect();
    const float nx = r.width > 0.0f ? (screen.x - r.x) / r.width * 2.0f - 1.0f : 0.0f;
    const float ny = r.height > 0.0f ? (screen.y - r.y) / r.height * 2.0f - 1.0f : 0.0f;
    const Matrix4x4 inverse = (projectionMatrix() * worldToCameraMatrix()).inverse();
    // Depths -1 and 1 are the near and far planes in clip space after the divide.
    const Vector3 nearPoint = inverse.MultiplyPoint({nx, ny, -1.0f});
    const Vector3 farPoint = inverse.MultiplyPoint({nx, ny, 1.0f});
    return {nearPoint, (farPoint - nearPoint).normalized()};
}

}  // namespace engine
