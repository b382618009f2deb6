/*
 * Builds transform and projection matrices and supplies their products, inverse, comparison and
 * printing. The builders write either through (row, column) or straight into the column-major
 * array, where indices 12 to 14 hold the translation. The determinant and the inverse share one
 * adjugate, so the inverse gets its determinant from four more products. MultiplyPoint goes
 * through the full matrix-vector product and then divides by w, which is what makes the
 * projections usable on points.
 */
#include "engine/math/Matrix4x4.h"

#include <ostream>

namespace engine {

Matrix4x4 Matrix4x4::Translate(Vector3 offset) {
    Matrix4x4 r = identity();
    r.m[12] = offset.x;
    r.m[13] = offset.y;
    r.m[14] = offset.z;
    return r;
}

// Expects a unit quaternion and does not normalize it; another length would not give a pure
// rotation. For 90 degrees about z, zz and wz are both 0.5, so the first column becomes (0, 1, 0)
// and x turns onto y.
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r = identity();
    r(0, 0) = 1.0f - 2.0f * (yy + zz);
    r(0, 1) = 2.0f * (xy - wz);
    r(0, 2) = 2.0f * (xz + wy);
    r(1, 0) = 2.0f * (xy + wz);
    r(1, 1) = 1.0f - 2.0f * (xx + zz);
    r(1, 2) = 2.0f * (yz - wx);
    r(2, 0) = 2.0f * (xz - wy);
    r(2, 1) = 2.0f * (yz + wx);
    r(2, 2) = 1.0f - 2.0f * (xx + yy);
    return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 scale) {
    Matrix4x4 r = identity();
    r.m[0] = scale.x;
    r.m[5] = scale.y;
    r.m[10] = scale.z;
    return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    Matrix4x4 r = Rotate(rotation);
    // Scaling the columns equals multiplying by Scale on the right, so the scale acts before the
    // rotation. Scaling the rows instead would stretch the already rotated result. This also
    // spares two full matrix products.
    for (int row = 0; row < 3; ++row) {
        r(row, 0) *= scale.x;
        r(row, 1) *= scale.y;
        r(row, 2) *= scale.z;
    }
    r.m[12] = position.x;
    r.m[13] = position.y;
    r.m[14] = position.z;
    return r;
}

// With near 1 and far 3, r(2, 2) is -2 and r(2, 3) is -3. A point at z = -1 gets depth 2 - 3 = -1
// with w = 1, and one at z = -3 gets 6 - 3 = 3 with w = 3, which divides to 1. The aspect must not
// be zero, the two planes must differ, and the angle must lie strictly between 0 and 180.
Matrix4x4 Matrix4x4::Perspective(float fieldOfViewDegrees, float aspect, float zNear, float zFar) {
    const float f = 1.0f / std::tan(fieldOfViewDegrees * Deg2Rad * 0.5f);
    // Starts from zeros rather than identity because r(3, 3) has to stay 0 for w to depend on z
    // alone.
    Matrix4x4 r;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    r(2, 2) = (zFar + zNear) / (zNear - zFar);
    r(2, 3) = 2.0f * zFar * zNear / (zNear - zFar);
    // Puts -z into w, the distance in front of the viewer, so the later divide shrinks far things.
    r(3, 2) = -1.0f;
    return r;
}

// Each axis is scaled to a length of 2 and then shifted to centre on 0: with left 0 and right 800,
// x = 800 maps to 2 - 1 = 1 and x = 0 to -1. Opposite sides must differ, or the divisions have a
// zero denominator.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 r = identity();
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    // Negative because the view looks down -z: with near 1 and far 3, z = -1 maps to 1 - 2 = -1
    // and z = -3 to 3 - 2 = 1.
    r(2, 2) = -2.0f / (zFar - zNear);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

Vector4 Matrix4x4::GetColumn(int column) const {
    return {(*this)(0, column), (*this)(1, column), (*this)(2, column), (*this)(3, column)};
}

Vector4 Matrix4x4::GetRow(int row) const {
    return {(*this)(row, 0), (*this)(row, 1), (*this)(row, 2), (*this)(row, 3)};
}

void Matrix4x4::SetColumn(int column, Vector4 value) {
    for (int row = 0; row < 4; ++row) {
        (*this)(row, column) = value[row];
    }
}

namespace {

// The cofactor expansion shared by determinant() and inverse(): the adjugate, column-major.
std::array<float, 16> Adjugate(const std::array<float, 16>& a) {
    // Each entry is a signed 3x3 minor taken at the transposed position: inv[4] is the cofactor of
    // a[1]. Nothing is divided here, so a singular matrix is fine as input.
    std::array<float, 16> inv{};
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    return inv;
}

float DeterminantFrom(const std::array<float, 16>& a, const std::array<float, 16>& adjugate) {
    // Expands along the first column: a[0] to a[3] are that column, and adjugate entries 0, 4, 8
    // and 12 are its cofactors because the adjugate is transposed.
    return a[0] * adjugate[0] + a[1] * adjugate[4] + a[2] * adjugate[8] + a[3] * adjugate[12];
}

}  // namespace

float Matrix4x4::determinant() const {
    return DeterminantFrom(m, Adjugate(m));
}

Matrix4x4 Matrix4x4::inverse() const {
    const std::array<float, 16> adjugate = Adjugate(m);
    const float det = DeterminantFrom(m, adjugate);
    // Only an exact zero or a non-finite determinant is refused. A tolerance would reject valid
    // small scales: a uniform scale of 0.001 already has a determinant of about 1e-9.
    if (det == 0.0f || !std::isfinite(det)) {
        return zero();
    }
    Matrix4x4 r;
    for (size_t i = 0; i < 16; ++i) {
        r.m[i] = adjugate[i] / det;
    }
    return r;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            r(column, row) = (*this)(row, column);
        }
    }
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    const Vector4 r = *this * Vector4(p, 1.0f);
    // With w = 0 the result is a point at infinity; its undivided xyz is returned as a direction
    // instead of dividing by zero.
    return r.w == 0.0f ? r.xyz() : r.xyz() / r.w;
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                sum += a(row, k) * b(k, column);
            }
            r(row, column) = sum;
        }
    }
    return r;
}

// Written out against the column-major array: each row takes every fourth element, starting at the
// row's own index.
Vector4 operator*(const Matrix4x4& a, Vector4 v) {
    return {a.m[0] * v.x + a.m[4] * v.y + a.m[8] * v.z + a.m[12] * v.w,
            a.m[1] * v.x + a.m[5] * v.y + a.m[9] * v.z + a.m[13] * v.w,
            a.m[2] * v.x + a.m[6] * v.y + a.m[10] * v.z + a.m[14] * v.w,
            a.m[3] * v.x + a.m[7] * v.y + a.m[11] * v.z + a.m[15] * v.w};
}

// The tolerance scales with each pair of elements, so a translation near 1000 may differ by about
// 0.01 at an epsilon of 1e-5 while elements up to 1 must agree within 1e-5.
bool Approximately(const Matrix4x4& a, const Matrix4x4& b, float epsilon) {
    for (size_t i = 0; i < 16; ++i) {
        if (!Approximately(a.m[i], b.m[i], epsilon)) {
            return false;
        }
    }
    return true;
}

// Prints row by row although storage is by column, with no newline after the closing bracket.
std::ostream& operator<<(std::ostream& out, const Matrix4x4& matrix) {
    for (int row = 0; row < 4; ++row) {
        out << (row == 0 ? "[" : " ") << matrix(row, 0) << ' ' << matrix(row, 1) << ' ' << matrix(row, 2)
            << ' ' << matrix(row, 3) << (row == 3 ? "]" : "\n");
    }
    return out;
}

}  // namespace engine
