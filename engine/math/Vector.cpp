/*
 * Holds the out-of-line geometry for the 2-, 3- and 4-component vectors: normalising, stepping,
 * projecting, angles, spherical interpolation, tolerant comparison and printing. Both Angle
 * overloads feed dot products and squared lengths to one radian helper and convert to degrees, and
 * the SignedAngle overloads add a sign from a cross product. Inputs too short to have a direction
 * take an early exit instead of being divided by their length. There is no shared state, so calls
 * may come in any order.
 */
#include <algorithm>
#include <ostream>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {
namespace {

// Below this length a vector has no usable direction.
constexpr float kMinNormalizable = 1e-5f;

// Angle in radians between two vectors from their dot product and squared lengths.
float AngleRadians(float dot, float sqrLengthA, float sqrLengthB) {
    // One root of the product replaces a root for each length.
    float denominator = std::sqrt(sqrLengthA * sqrLengthB);
    if (denominator < 1e-15f) {
        return 0.0f;
    }
    // Rounding can push the quotient just past 1 or -1 for parallel vectors, where acos would
    // return NaN.
    return std::acos(Clamp(dot / denominator, -1.0f, 1.0f));
}

// Any unit vector perpendicular to the unit vector n.
Vector3 AnyPerpendicular(Vector3 n) {
    // Crossing with a nearly parallel axis would give almost zero. With |n.x| below 0.9 the cross
    // product with right is at least about 0.43 long.
    Vector3 other = std::fabs(n.x) < 0.9f ? Vector3::right() : Vector3::up();
    return Cross(n, other).normalized();
}

}  // namespace

Vector2 Vector2::normalized() const {
    float m = magnitude();
    return m > kMinNormalizable ? *this / m : zero();
}

Vector3 Vector3::normalized() const {
    float m = magnitude();
    return m > kMinNormalizable ? *this / m : zero();
}

Vector4 Vector4::normalized() const {
    float m = magnitude();
    return m > kMinNormalizable ? *this / m : zero();
}

Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistance) {
    Vector2 delta = target - current;
    float distance = delta.magnitude();
    // The zero test matters for a negative maxDistance, which the first test lets through: equal
    // points would otherwise divide 0 by 0.
    if (distance <= maxDistance || distance == 0.0f) {
        return target;
    }
    return current + delta / distance * maxDistance;
}

float Angle(Vector2 from, Vector2 to) {
    return AngleRadians(Dot(from, to), from.sqrMagnitude(), to.sqrMagnitude()) * Rad2Deg;
}

float SignedAngle(Vector2 from, Vector2 to) {
    float cross = from.x * to.y - from.y * to.x;
    return Angle(from, to) * Sign(cross);
}

Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
    Vector3 delta = target - current;
    float distance = delta.magnitude();
    if (distance <= maxDistance || distance == 0.0f) {
        return target;
    }
    return current + delta / distance * maxDistance;
}

Vector3 ClampMagnitude(Vector3 v, float maxLength) {
    float sqrLength = v.sqrMagnitude();
    // Comparing squares leaves the square root to vectors that need shortening: (3, 4, 0) with
    // maxLength 2.5 has 25 > 6.25 and becomes (1.5, 2, 0).
    if (sqrLength <= maxLength * maxLength) {
        return v;
    }
    return v / std::sqrt(sqrLength) * maxLength;
}

Vector3 Project(Vector3 v, Vector3 onNormal) {
    float sqrLength = onNormal.sqrMagnitude();
    if (sqrLength < 1e-15f) {
        return Vector3::zero();
    }
    // Dividing by the squared length means onNormal need not be a unit vector: (2, 3, 0) onto (2,
    // 0, 0) gives 4 / 4 = 1 times onNormal.
    return onNormal * (Dot(v, onNormal) / sqrLength);
}

// A near-zero planeNormal returns v unchanged, because Project then gives zero.
Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
    return v - Project(v, planeNormal);
}

float Angle(Vector3 from, Vector3 to) {
    return AngleRadians(Dot(from, to), from.sqrMagnitude(), to.sqrMagnitude()) * Rad2Deg;
}

float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    return Angle(from, to) * Sign(Dot(axis, Cross(from, to)));
}

Vector3 Slerp(Vector3 a, Vector3 b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

Vector3 SlerpUnclamped(Vector3 a, Vector3 b, float t) {
    float lengthA = a.magnitude();
    float lengthB = b.magnitude();
    if (lengthA < kMinNormalizable || lengthB < kMinNormalizable) {
        return LerpUnclamped(a, b, t);
    }
    Vector3 na = a / lengthA;
    Vector3 nb = b / lengthB;
    float cosine = Clamp(Dot(na, nb), -1.0f, 1.0f);
    float angle = std::acos(cosine);
    // For nearly equal directions the perpendicular below would be mostly rounding error, and a
    // straight blend is practically the same.
    if (angle < 1e-4f) {
        return LerpUnclamped(a, b, t);
    }
    // The unit direction in the plane of a and b, perpendicular to a, towards b.
    Vector3 perpendicular = nb - na * cosine;
    // Opposite directions leave nothing here, as nb equals -na, so the half turn goes through an
    // arbitrary plane.
    perpendicular = perpendicular.sqrMagnitude() > 1e-12f ? perpendicular.normalized() : AnyPerpendicular(na);
    float turned = angle * t;
    Vector3 direction = na * std::cos(turned) + perpendicular * std::sin(turned);
    // Direction and length are blended separately: (2, 0, 0) to (0, 4, 0) at t = 0.5 turns 45
    // degrees with length 3, about (2.12, 2.12, 0).
    return direction * LerpUnclamped(lengthA, lengthB, t);
}

bool Approximately(Vector2 a, Vector2 b, float epsilon) {
    return Approximately(a.x, b.x, epsilon) && Approximately(a.y, b.y, epsilon);
}

bool Approximately(Vector3 a, Vector3 b, float epsilon) {
    return Approximately(a.x, b.x, epsilon) && Approximately(a.y, b.y, epsilon) &&
           Approximately(a.z, b.z, epsilon);
}

bool Approximately(Vector4 a, Vector4 b, float epsilon) {
    return Approximately(a.x, b.x, epsilon) && Approximately(a.y, b.y, epsilon) &&
           Approximately(a.z, b.z, epsilon) && Approximately(a.w, b.w, epsilon);
}

std::ostream& operator<<(std::ostream& out, Vector2 v) {
    return out << '(' << v.x << ", " << v.y << ')';
}

std::ostream& operator<<(std::ostream& out, Vector3 v) {
    return out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

std::ostream& operator<<(std::ostream& out, Vector4 v) {
    return out << '(' << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ')';
}

}  // namespace engine
