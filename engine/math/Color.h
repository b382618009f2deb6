/*
 * A small colour value type with arithmetic that can run at compile time. The operators treat
 * alpha like the other three channels and do not clamp, and both interpolations are built from
 * them, so a change to an operator also changes Lerp and LerpUnclamped.
 */
#pragma once

#include <iosfwd>

#include "engine/math/MathUtil.h"

namespace engine {

// A linear RGBA colour, each channel nominally 0 ... 1 (values outside are kept, not clamped).
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    // A default colour is opaque black, unlike clear(), whose alpha is 0.
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    // Full red plus full green.
    static constexpr Color yellow() { return {1.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    // Fully transparent black.
    static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    // Perceived brightness (Rec. 601 weights).
    constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    // The same colour with another alpha.
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    // Exact comparison of the channels; use Approximately for computed colours.
    friend constexpr bool operator==(Color, Color) = default;
};

constexpr Color operator+(Color x, Color y) {
    return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
}
// Alpha is subtracted too: white() - black() is (1, 1, 1, 0), fully transparent.
constexpr Color operator-(Color x, Color y) {
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}
// Channel-wise product (tinting).
constexpr Color operator*(Color x, Color y) {
    return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
}
// Scales alpha as well, so dimming an opaque colour by 0.5 also leaves it with alpha 0.5;
// WithAlpha can put it back.
constexpr Color operator*(Color x, float s) {
    return {x.r * s, x.g * s, x.b * s, x.a * s};
}
constexpr Color operator*(float s, Color x) {
    return x * s;
}
// Lerp(red(), blue(), 0.25) gives (0.75, 0, 0.25, 1).
constexpr Color Lerp(Color x, Color y, float t) {
    return x + (y - x) * Clamp01(t);
}
constexpr Color LerpUnclamped(Color x, Color y, float t) {
    return x + (y - x) * t;
}

bool Approximately(Color x, Color y, float epsilon = kDefaultEpsilon);
std::ostream& operator<<(std::ostream& out, Color c);

}  // namespace engine
