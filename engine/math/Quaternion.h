#pragma once

#include <iosfwd>

#include "engine/math/MathUtil.h"
#include "engine/math/Vector3.h"

namespace engine {

// A rotation as a unit quaternion (x, y, z vector part, w scalar part).
//
// Conventions, shared by every rotation in the engine:
// - left-handed frame, +x right, +y up, +z forward; a positive angle about an axis turns
//   clockwise when looking along the axis (90 degrees about +y takes forward to right);
// - Euler angles are degrees, applied about z first, then x, then y, all about the fixed world
//   axes: Euler(x, y, z) == AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward);
// - q1 * q2 rotates by q2 first, then by q1.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // Rotation by angle degrees about axis (need not be unit length; a zero axis gives identity).
    static Quaternion AngleAxis(float angleDegrees, Vector3 axis);
    // Rotation whose forward (+z) points along forward and whose up (+y) is as close to up as the
    // forward allows. A zero forward gives identity; an up parallel to forward is replaced by the
    // axis least aligned with forward so the result is still a rotation.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up());
    // Shortest rotation taking direction from to direction to.
    static Quaternion FromToRotation(Vector3 from, Vector3 to);

    // Euler angles in degrees, each in [0, 360), that Euler() turns back into this rotation.
    Vector3 eulerAngles() const;
    // The angle in degrees (0 ... 180) and unit axis of this rotation; axis is +x for identity.
    void ToAngleAxis(float& angleDegrees, Vector3& axis) const;
    Quaternion normalized() const;
    // The opposite rotation (the conjugate of a unit quaternion).
    constexpr Quaternion inverse() const { return {-x, -y, -z, w}; }

    // Exact comparison; use Approximately (which also treats q and -q as equal) for computed values.
    friend constexpr bool operator==(Quaternion, Quaternion) = default;
};

// Hamilton product: rotates by b first, then by a.
constexpr Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
// The vector rotated by q.
Vector3 operator*(Quaternion q, Vector3 v);

constexpr float Dot(Quaternion a, Quaternion b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
constexpr Quaternion Inverse(Quaternion q) {
    return q.inverse();
}
// Angle in degrees (0 ... 180) of the rotation that takes a to b.
float Angle(Quaternion a, Quaternion b);
// Spherical interpolation along the shorter arc, t limited to [0, 1].
Quaternion Slerp(Quaternion a, Quaternion b, float t);
Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
// Normalised linear interpolation along the shorter arc, t limited to [0, 1].
Quaternion Lerp(Quaternion a, Quaternion b, float t);
// from turned towards to by at most maxDegrees.
Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);

// Same rotation within a tolerance (q and -q are the same rotation).
bool Approximately(Quaternion a, Quaternion b, float epsilon = kDefaultEpsilon);
std::ostream& operator<<(std::ostream& out, Quaternion q);

}  // namespace engine
