#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/math/MathUtil.h"

namespace engine {

namespace {

bool PositiveFinite(float value) {
    return std::isfinite(value) && value > 0.0f;
}

}  // namespace

float ScaleFactor(const CanvasScaler& scaler, Vector2 screenPixels, float dpi) {
    float scale = 1.0f;
    switch (scaler.mode) {
        case CanvasScaleMode::ScaleWithScreenSize: {
            const Vector2 reference = scaler.referenceResolution;
            if (!PositiveFinite(screenPixels.x) || !PositiveFinite(screenPixels.y) ||
                !PositiveFinite(reference.x) || !PositiveFinite(reference.y)) {
                return 1.0f;
            }
            // Blending the logarithms keeps the blend symmetric: halving one side and doubling
            // the other cancel out at 0.5, which a linear blend of the two ratios would not.
            const float logWidth = std::log2(screenPixels.x / reference.x);
            const float logHeight = std::log2(screenPixels.y / reference.y);
            const float match = Clamp01(scaler.matchWidthOrHeight);
            scale = std::exp2(LerpUnclamped(logWidth, logHeight, match));
            break;
        }
        case CanvasScaleMode::ConstantPixelSize:
            scale = scaler.scaleFactor;
            break;
        case CanvasScaleMode::ConstantPhysicalSize: {
            const float density = PositiveFinite(dpi) ? dpi : scaler.fallbackDpi;
            scale = PositiveFinite(scaler.referenceDpi) ? density / scaler.referenceDpi : 1.0f;
            break;
        }
    }
    return PositiveFinite(scale) ? scale : 1.0f;
}

}  // namespace engine
