#pragma once

#include "engine/math/Vector2.h"

namespace engine {

// How a screen canvas turns canvas units into screen pixels.
enum class CanvasScaleMode {
    // Canvas units are the reference resolution's pixels; the canvas is scaled to the screen,
    // matching its width, its height or a blend of the two (matchWidthOrHeight).
    ScaleWithScreenSize,
    // One canvas unit is scaleFactor pixels whatever the screen.
    ConstantPixelSize,
    // One canvas unit is 1/referenceDpi inch: the scale follows the screen's density.
    ConstantPhysicalSize,
};

// A canvas's scaling settings. The defaults are the game's: a landscape 1920 x 1080 reference,
// matched by width and height in equal parts.
struct CanvasScaler {
    static constexpr Vector2 kReferenceResolution = {1920.0f, 1080.0f};
    static constexpr float kReferenceDpi = 96.0f;

    CanvasScaleMode mode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution = kReferenceResolution;
    // 0 matches the width, 1 the height; values between blend the two in log space, so that a
    // screen twice as wide and half as high as the reference keeps scale 1 at 0.5.
    float matchWidthOrHeight = 0.5f;
    float scaleFactor = 1.0f;            // ConstantPixelSize
    float referenceDpi = kReferenceDpi;  // ConstantPhysicalSize
    float fallbackDpi = kReferenceDpi;   // used when the platform reports no density

    friend constexpr bool operator==(const CanvasScaler&, const CanvasScaler&) = default;
};

// Screen pixels per canvas unit for a screen of the given size in pixels and density (dots per
// inch; 0 when unknown). Always positive: degenerate settings and screens fall back to 1.
float ScaleFactor(const CanvasScaler& scaler, Vector2 screenPixels, float dpi);

}  // namespace engine
