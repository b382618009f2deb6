/*
 * Defines a 4-component value type with constexpr arithmetic, in which w is treated like the other
 * components: it counts in lengths, dot products, scaling and blending. Conversion from Vector3 is
 * explicit, and xyz goes back by dropping w.
 */
#pragma once

#include <cmath>
#include <iosfwd>

#include "engine/math/MathUtil.h"
#include "engine/math/Vector3.h"

namespace engine {

// A homogeneous point or a plain 4-component value.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // w defaults to 0, so a homogeneous point that needs w = 1 must pass it.
    constexpr explicit Vector4(Vector3 v, float w_ = 0.0f) : x(v.x), y(v.y), z(v.z), w(w_) {}

    static constexpr Vector4 zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 one() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Divides by the four-component length, w included; a length of 1e-5 or less gives zero.
    Vector4 normalized() const;
    // No division by w takes place: (2, 4, 6, 2) gives (2, 4, 6).
    constexpr Vector3 xyz() const { return {x, y, z}; }

    // The index is not range-checked; anything but 0, 1 or 2 refers to w.
    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    friend constexpr bool operator==(Vector4, Vector4) = default;
};

constexpr Vector4 operator+(Vector4 a, Vector4 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
constexpr Vector4 operator-(Vector4 a, Vector4 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
constexpr Vector4 operator-(Vector4 a) {
    return {-a.x, -a.y, -a.z, -a.w};
}
constexpr Vector4 operator*(Vector4 a, float s) {
    return {a.x * s, a.y * s, a.z * s, a.w * s};
}
constexpr Vector4 operator*(float s, Vector4 a) {
    return a * s;
}
constexpr Vector4 operator/(Vector4 a, float s) {
    return {a.x / s, a.y / s, a.z / s, a.w / s};
}
constexpr float Dot(Vector4 a, Vector4 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
// t is limited to 0 to 1, so the result stays between a and b.
constexpr Vector4 Lerp(Vector4 a, Vector4 b, float t) {
    return a + (b - a) * Clamp01(t);
}

bool Approximately(Vector4 a, Vector4 b, float epsilon = kDefaultEpsilon);
std::ostream& operator<<(std::ostream& out, Vector4 v);

}  // namespace engine
