#pragma once

// Small vector and rotation types for building models in glTF's frame: right-handed, +Y up, +Z the
// model's front. Rotations are Euler angles in degrees, applied about X first, then Y, then Z (the
// matrix Rz * Ry * Rx); a positive angle turns counter-clockwise when looking down the axis towards
// the origin.

#include <array>
#include <cmath>

namespace modelgen {

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend bool operator==(Vec3 a, Vec3 b) = default;
};

inline float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(Vec3 a) {
    return std::sqrt(Dot(a, a));
}
inline Vec3 Normalized(Vec3 a) {
    const float length = Length(a);
    return length > 0.0f ? a * (1.0f / length) : Vec3{};
}
inline Vec3 Min(Vec3 a, Vec3 b) {
    return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
}
inline Vec3 Max(Vec3 a, Vec3 b) {
    return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
}

// A 3x3 rotation, rows first.
struct Mat3 {
    std::array<float, 9> m{1, 0, 0, 0, 1, 0, 0, 0, 1};

    Vec3 operator*(Vec3 v) const {
        return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
                m[6] * v.x + m[7] * v.y + m[8] * v.z};
    }
    Mat3 operator*(const Mat3& o) const {
        Mat3 r;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                r.m[i * 3 + j] = m[i * 3] * o.m[j] + m[i * 3 + 1] * o.m[3 + j] + m[i * 3 + 2] * o.m[6 + j];
            }
        }
        return r;
    }
    bool IsIdentity() const { return m == Mat3{}.m; }

    static Mat3 EulerDegrees(Vec3 degrees);
};

inline Mat3 Mat3::EulerDegrees(Vec3 degrees) {
    constexpr float kRadians = 3.14159265358979f / 180.0f;
    const float cx = std::cos(degrees.x * kRadians), sx = std::sin(degrees.x * kRadians);
    const float cy = std::cos(degrees.y * kRadians), sy = std::sin(degrees.y * kRadians);
    const float cz = std::cos(degrees.z * kRadians), sz = std::sin(degrees.z * kRadians);
    const Mat3 rx{{1, 0, 0, 0, cx, -sx, 0, sx, cx}};
    const Mat3 ry{{cy, 0, sy, 0, 1, 0, -sy, 0, cy}};
    const Mat3 rz{{cz, -sz, 0, sz, cz, 0, 0, 0, 1}};
    return rz * ry * rx;
}

}  // namespace modelgen
