#pragma once

#include <array>
#include <iosfwd>

#include "engine/math/MathUtil.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

// A 4x4 matrix acting on column vectors (M * v), stored column by column. A transform built as
// A * B applies B first.
struct Matrix4x4 {
    // m[column * 4 + row]
    std::array<float, 16> m{};

    constexpr float& operator()(int row, int column) { return m[static_cast<size_t>(column * 4 + row)]; }
    constexpr float operator()(int row, int column) const { return m[static_cast<size_t>(column * 4 + row)]; }

    static constexpr Matrix4x4 zero() { return {}; }
    static constexpr Matrix4x4 identity() {
        Matrix4x4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
        return r;
    }
    static Matrix4x4 Translate(Vector3 offset);
    static Matrix4x4 Rotate(Quaternion rotation);
    static Matrix4x4 Scale(Vector3 scale);
    // Translate(position) * Rotate(rotation) * Scale(scale): scales, then rotates, then moves.
    static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
    // Projection of a view space that looks down -z onto clip space with depth -1 (near) ... 1 (far)
    // after the divide by w; fieldOfView is the vertical angle in degrees.
    static Matrix4x4 Perspective(float fieldOfViewDegrees, float aspect, float zNear, float zFar);
    // Orthographic projection of the box onto clip space, same depth convention as Perspective.
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

    Vector4 GetColumn(int column) const;
    Vector4 GetRow(int row) const;
    void SetColumn(int column, Vector4 value);
    // The translation part.
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

    float determinant() const;
    // The inverse; the zero matrix when this one is singular.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;

    // Full projective transform of a point, divided by the resulting w.
    Vector3 MultiplyPoint(Vector3 point) const;
    // Affine transform of a point (the bottom row is taken as 0 0 0 1); faster than MultiplyPoint.
    // Inline, as world positions are read many times a frame.
    Vector3 MultiplyPoint3x4(Vector3 point) const { return MultiplyVector(point) + GetPosition(); }
    // Transform of a direction: no translation.
    Vector3 MultiplyVector(Vector3 v) const {
        return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
                m[2] * v.x + m[6] * v.y + m[10] * v.z};
    }

    friend bool operator==(const Matrix4x4&, const Matrix4x4&) = default;
};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, Vector4 v);

bool Approximately(const Matrix4x4& a, const Matrix4x4& b, float epsilon = kDefaultEpsilon);
std::ostream& operator<<(std::ostream& out, const Matrix4x4& matrix);

}  // namespace engine
