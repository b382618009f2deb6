#pragma once

#include <cmath>
#include <iosfwd>

#include "engine/math/MathUtil.h"
#include "engine/math/Vector2.h"

namespace engine {

// A 3D point or direction in the engine's left-handed frame: +x right, +y up, +z forward.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vector3(float x_, float y_) : x(x_), y(y_) {}
    constexpr explicit Vector3(Vector2 v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}

    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 back() { return {0.0f, 0.0f, -1.0f}; }
    static constexpr Vector3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vector3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 left() { return {-1.0f, 0.0f, 0.0f}; }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit vector in the same direction; zero for a (near) zero vector.
    Vector3 normalized() const;
    constexpr Vector2 xy() const { return {x, y}; }

    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    constexpr Vector3& operator+=(Vector3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vector3& operator-=(Vector3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vector3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    // Exact comparison; use Approximately for computed values.
    friend constexpr bool operator==(Vector3, Vector3) = default;
};

constexpr Vector3 operator+(Vector3 a, Vector3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3 operator-(Vector3 a, Vector3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3 operator-(Vector3 a) {
    return {-a.x, -a.y, -a.z};
}
constexpr Vector3 operator*(Vector3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
constexpr Vector3 operator*(float s, Vector3 a) {
    return {a.x * s, a.y * s, a.z * s};
}
constexpr Vector3 operator/(Vector3 a, float s) {
    return {a.x / s, a.y / s, a.z / s};
}

constexpr float Dot(Vector3 a, Vector3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// Left-handed: Cross(right, up) == forward.
constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Component-wise product.
constexpr Vector3 Scale(Vector3 a, Vector3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
inline float Distance(Vector3 a, Vector3 b) {
    return (a - b).magnitude();
}
constexpr Vector3 Min(Vector3 a, Vector3 b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
}
constexpr Vector3 Max(Vector3 a, Vector3 b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
}
constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * Clamp01(t);
}
constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * t;
}
Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance);
// The vector shortened to at most maxLength.
Vector3 ClampMagnitude(Vector3 v, float maxLength);
Vector3 Project(Vector3 v, Vector3 onNormal);
Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
// Mirror of direction in the plane with the given unit normal.
constexpr Vector3 Reflect(Vector3 direction, Vector3 normal) {
    return direction - 2.0f * Dot(direction, normal) * normal;
}
// Unsigned angle in degrees, 0 ... 180; 0 when either vector is zero.
float Angle(Vector3 from, Vector3 to);
// Angle from `from` to `to` in degrees, negative when from x to points against axis.
float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
// Spherical interpolation (t limited to [0, 1]): the direction turns at a steady rate from a to b
// and the length goes linearly from |a| to |b|.
Vector3 Slerp(Vector3 a, Vector3 b, float t);
Vector3 SlerpUnclamped(Vector3 a, Vector3 b, float t);

bool Approximately(Vector3 a, Vector3 b, float epsilon = kDefaultEpsilon);
std::ostream& operator<<(std::ostream& out, Vector3 v);

}  // namespace engine
