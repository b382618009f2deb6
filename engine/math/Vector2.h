/*
 * Defines the 2D vector as a plain value type with constexpr arithmetic, plus free functions for
 * blending, comparing and measuring. Operators and helpers take vectors by value and return new
 * ones; the compound assignments and the non-const index operator are the ways to modify one
 * through an operator. Lengths build on sqrMagnitude, and Distance on subtraction and magnitude.
 * Operations that need more than a line or two are only declared here.
 */
#pragma once

#include <cmath>
#include <iosfwd>

#include "engine/math/MathUtil.h"

namespace engine {

// A 2D point or direction; y grows upwards.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 one() { return {1.0f, 1.0f}; }
    static constexpr Vector2 up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
    static constexpr Vector2 right() { return {1.0f, 0.0f}; }

    // Needs no square root, so it suits comparing lengths: (3, 4) gives 25, where magnitude gives
    // 5.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit vector in the same direction; zero for a (near) zero vector.
    Vector2 normalized() const;

    // The index is not range-checked: 0 is x and any other value is y.
    constexpr float& operator[](int i) { return i == 0 ? x : y; }
    constexpr float operator[](int i) const { return i == 0 ? x : y; }

    constexpr Vector2& operator+=(Vector2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vector2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    // Dividing by zero is not caught; floats then yield infinities or NaN.
    constexpr Vector2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }

    // Exact comparison; use Approximately for computed values.
    friend constexpr bool operator==(Vector2, Vector2) = default;
};

constexpr Vector2 operator+(Vector2 a, Vector2 b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Vector2 operator-(Vector2 a, Vector2 b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Vector2 operator-(Vector2 a) {
    return {-a.x, -a.y};
}
constexpr Vector2 operator*(Vector2 a, float s) {
    return {a.x * s, a.y * s};
}
constexpr Vector2 operator*(float s, Vector2 a) {
    return {a.x * s, a.y * s};
}
constexpr Vector2 operator/(Vector2 a, float s) {
    return {a.x / s, a.y / s};
}

constexpr float Dot(Vector2 a, Vector2 b) {
    return a.x * b.x + a.y * b.y;
}
// Component-wise product.
constexpr Vector2 Scale(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}
inline float Distance(Vector2 a, Vector2 b) {
    return (a - b).magnitude();
}
// Works per component, so the result can be neither input: (1, 5) and (3, 2) give (1, 2).
constexpr Vector2 Min(Vector2 a, Vector2 b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
}
constexpr Vector2 Max(Vector2 a, Vector2 b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y};
}
constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    return a + (b - a) * Clamp01(t);
}
// A t outside 0 to 1 extrapolates: from (0, 0) to (2, 4), t = 1.5 gives (3, 6).
constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
    return a + (b - a) * t;
}
// Steps maxDistance along the straight line and returns target exactly once it is within reach, so
// repeated calls do not overshoot.
Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistance);
// Unsigned angle in degrees, 0 ... 180; 0 when either vector is zero.
float Angle(Vector2 from, Vector2 to);
// Angle in degrees from `from` to `to`, positive counter-clockwise.
float SignedAngle(Vector2 from, Vector2 to);
// The vector turned 90 degrees counter-clockwise.
constexpr Vector2 Perpendicular(Vector2 v) {
    // For example, right() becomes up(), and up() becomes left().
    return {-v.y, v.x};
}

bool Approximately(Vector2 a, Vector2 b, float epsilon = kDefaultEpsilon);
std::ostream& operator<<(std::ostream& out, Vector2 v);

}  // namespace engine
