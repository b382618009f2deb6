/*
 * Creates, converts, applies and interpolates rotations held as quaternions. Directions become
 * rotations either through three orthonormal columns, as in LookRotation, or directly from a cross
 * and a dot product, as in FromToRotation. Since q and -q are the same rotation, the angle,
 * interpolation and comparison functions each deal with the sign themselves. Degenerate input such
 * as a zero axis or direction falls back to identity, and results that may drift from unit length
 * are normalized before they are returned.
 */
#include "engine/math/Quaternion.h"

#include <algorithm>
#include <ostream>

#include "engine/math/Vector4.h"

namespace engine {
namespace {

// The rotation whose matrix has the given orthonormal columns (images of right, up, forward).
Quaternion FromRotationColumns(Vector3 right, Vector3 up, Vector3 forward) {
    // The digits are row then column, so each argument fills one column.
    const float m00 = right.x, m10 = right.y, m20 = right.z;
    const float m01 = up.x, m11 = up.y, m21 = up.z;
    const float m02 = forward.x, m12 = forward.y, m22 = forward.z;
    const float trace = m00 + m11 + m22;
    // Divide by the largest of the four possible denominators for accuracy.
    if (trace > 0.0f) {
        // Here s is 4w, so w is s / 4, and m21 - m12, which equals 4wx, divided by s gives x. The
        // other branches do the same with 4x, 4y or 4z.
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        return Quaternion((m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s).normalized();
    }
    if (m00 > m11 && m00 > m22) {
        // A half turn about x has the diagonal 1, -1, -1 and trace -1, which would make the first
        // formula divide by zero; here s is 4 and the result is (1, 0, 0, 0).
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        return Quaternion(0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s).normalized();
    }
    if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        return Quaternion((m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s).normalized();
    }
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    return Quaternion((m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s).normalized();
}

// A unit vector perpendicular to the unit vector n.
Vector3 AnyPerpendicular(Vector3 n) {
    // Crossing with a nearly parallel axis would give a tiny, inaccurate vector. Below 0.9 the
    // cross with x keeps a length of at least about 0.43; otherwise n is far enough from y.
    Vector3 other = std::fabs(n.x) < 0.9f ? Vector3::right() : Vector3::up();
    return Cross(n, other).normalized();
}

// An angle in [0, 360); Repeat alone can round a tiny negative angle up to 360.
float WrapDegrees(float degrees) {
    const float wrapped = Repeat(degrees, 360.0f);
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

Vector4 AsVector4(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}

}  // namespace

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    const float hx = xDegrees * Deg2Rad * 0.5f;
    const float hy = yDegrees * Deg2Rad * 0.5f;
    const float hz = zDegrees * Deg2Rad * 0.5f;
    const Quaternion qx(std::sin(hx), 0.0f, 0.0f, std::cos(hx));
    const Quaternion qy(0.0f, std::sin(hy), 0.0f, std::cos(hy));
    const Quaternion qz(0.0f, 0.0f, std::sin(hz), std::cos(hz));
    // This order must stay the one eulerAngles takes apart as Ry * Rx * Rz, or angles would not
    // survive a round trip.
    return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float angleDegrees, Vector3 axis) {
    Vector3 unit = axis.normalized();
    if (unit == Vector3::zero()) {
        return identity();
    }
    // A quaternion stores half the angle: 180 degrees about z becomes (0, 0, 1, 0).
    const float half = angleDegrees * Deg2Rad * 0.5f;
    const float s = std::sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f == Vector3::zero()) {
        return identity();
    }
    Vector3 right = Cross(up, f);
    // An up that is zero or parallel to forward leaves the roll undefined, so an arbitrary
    // perpendicular stands in for it.
    if (right.sqrMagnitude() < 1e-12f) {
        right = Cross(AnyPerpendicular(f), f);
    }
    right = right.normalized();
    // The up column is rebuilt from the other two, so the given up need not be perpendicular to
    // forward. The cross of two perpendicular unit vectors needs no normalizing.
    return FromRotationColumns(right, Cross(f, right), f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized();
    Vector3 b = to.normalized();
    if (a == Vector3::zero() || b == Vector3::zero()) {
        return identity();
    }
    const float d = Dot(a, b);
    // Directions within roughly 0.08 degrees of each other count as equal.
    if (d >= 1.0f - 1e-6f) {
        return identity();
    }
    // For opposite directions both the cross product and 1 + d vanish, leaving nothing to
    // normalize, so a half turn about some perpendicular axis is used.
    if (d <= -1.0f + 1e-6f) {
        return AngleAxis(180.0f, AnyPerpendicular(a));
    }
    Vector3 axis = Cross(a, b);
    // The cross product has length sin(angle) and 1 + d is 1 + cos(angle); both are 2 cos(angle /
    // 2) times the wanted half-angle parts, and normalizing removes that factor without any
    // trigonometry.
    return Quaternion(axis.x, axis.y, axis.z, 1.0f + d).normalized();
}

Vector3 Quaternion::eulerAngles() const {
    const Quaternion q = normalized();
    // Elements of the rotation matrix R = Ry * Rx * Rz that isolate the three angles.
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    // Rounding can push the value just past 1, where asin would return NaN.
    const float sinX = Clamp(-m12, -1.0f, 1.0f);
    float ex = std::asin(sinX);
    float ey = 0.0f;
    float ez = 0.0f;
    // Near the poles both arguments of each atan2 below shrink towards zero and the angles would
    // be mostly rounding noise.
    if (std::fabs(sinX) < 0.99999f) {
        const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
        const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
        const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: only y - z (or y + z) is defined, so z is taken as 0.
        const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        ey = std::atan2(-m20, m00);
    }
    return {WrapDegrees(ex * Rad2Deg), WrapDegrees(ey * Rad2Deg), WrapDegrees(ez * Rad2Deg)};
}

void Quaternion::ToAngleAxis(float& angleDegrees, Vector3& axis) const {
    Quaternion q = normalized();
    // Choosing the sign with w >= 0 keeps the angle within 0 to 180: w = -0.5 is reported as 120
    // degrees about the opposite axis, not 240.
    if (q.w < 0.0f) {
        q = {-q.x, -q.y, -q.z, -q.w};
    }
    angleDegrees = 2.0f * std::acos(Clamp(q.w, -1.0f, 1.0f)) * Rad2Deg;
    const float s = std::sqrt(std::max(0.0f, 1.0f - q.w * q.w));
    // s is the sine of the half angle; without a rotation there is no axis to recover, so x is
    // returned.
    axis = s < 1e-6f ? Vector3::right() : Vector3(q.x / s, q.y / s, q.z / s);
}

Quaternion Quaternion::normalized() const {
    const float length = std::sqrt(Dot(*this, *this));
    if (length < 1e-12f) {
        return identity();
    }
    return {x / length, y / length, z / length, w / length};
}

// Expects a unit quaternion, as it is not normalized here.
Vector3 operator*(Quaternion q, Vector3 v) {
    // v + 2w(u x v) + 2u x (u x v), u the vector part.
    const Vector3 u(q.x, q.y, q.z);
    const Vector3 t = 2.0f * Cross(u, v);
    return v + q.w * t + Cross(u, t);
}

float Angle(Quaternion a, Quaternion b) {
    // The absolute value makes q and -q count as the same rotation, and the limit of 1 keeps acos
    // from returning NaN after rounding.
    const float d = std::min(std::fabs(Dot(a.normalized(), b.normalized())), 1.0f);
    return 2.0f * std::acos(d) * Rad2Deg;
}

Quaternion Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

// Expects unit quaternions, since d is used as a cosine. A t outside 0 to 1 continues along the
// same arc.
Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = Dot(a, b);
    if (d < 0.0f) {
        // Flipping b keeps its rotation but takes the shorter arc; at t = 1 the result may
        // therefore be -b.
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    float wa = 1.0f - t;
    float wb = t;
    // Nearly equal rotations: the sine below would lose all precision, and a lerp is exact enough.
    if (d < 0.9995f) {
        const float theta = std::acos(d);
        const float sinTheta = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    return Quaternion(wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w)
        .normalized();
}

// Blends along the straight chord and normalizes, which avoids trigonometry, but the turning speed
// is not constant in t as it is in Slerp.
Quaternion Lerp(Quaternion a, Quaternion b, float t) {
    t = Clamp01(t);
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    const float wa = 1.0f - t;
    const float wb = t * sign;
    return Quaternion(wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w)
        .normalized();
}

Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    const float angle = Angle(from, to);
    // The zero test also protects the division below when maxDegrees is negative.
    if (angle <= maxDegrees || angle == 0.0f) {
        return to;
    }
    // For rotations 90 degrees apart and a limit of 30, t is 1/3.
    return SlerpUnclamped(from, to, maxDegrees / angle);
}

// Tests b under both signs, since either one describes the same rotation.
bool Approximately(Quaternion a, Quaternion b, float epsilon) {
    return Approximately(AsVector4(a), AsVector4(b), epsilon) ||
           Approximately(AsVector4(a), -AsVector4(b), epsilon);
}

std::ostream& operator<<(std::ostream& out, Quaternion q) {
    return out << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}

}  // namespace engine
