/*
 * Grows, tests and transforms axis-aligned boxes. Merging and testing go through the min and max
 * corners, and a merged box is turned back into centre and extents. The empty flag is checked in
 * each operation, because an empty box still has corners.
 */
#include "engine/render/Bounds.h"

#include <cmath>

namespace engine {

void Bounds::Encapsulate(Vector3 point) {
    // A default box sits at the origin, so merging with it would stretch the result to include the
    // origin.
    if (empty) {
        *this = Bounds(point, Vector3::zero());
        return;
    }
    *this = MinMax(Min(min(), point), Max(max(), point));
}

void Bounds::Encapsulate(const Bounds& other) {
    if (other.empty) {
        return;
    }
    if (empty) {
        *this = other;
        return;
    }
    *this = MinMax(Min(min(), other.min()), Max(max(), other.max()));
}

bool Bounds::Contains(Vector3 point) const {
    const Vector3 lo = min();
    const Vector3 hi = max();
    return !empty && point.x >= lo.x && point.x <= hi.x && point.y >= lo.y && point.y <= hi.y &&
           point.z >= lo.z && point.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& other) const {
    if (empty || other.empty) {
        return false;
    }
    const Vector3 a = min(), b = max(), c = other.min(), d = other.max();
    // The boxes must overlap on x, y and z together; touching faces count.
    return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
}

Bounds Bounds::Transformed(const Matrix4x4& matrix) const {
    if (empty) {
        return *this;
    }
    // The new extents along each world axis are the absolute matrix rows applied to the old ones.
    Bounds result;
    // A default box starts empty, and left so the next Encapsulate would replace this result.
    result.empty = false;
    result.center = matrix.MultiplyPoint3x4(center);
    for (int row = 0; row < 3; ++row) {
        result.extents[row] = std::fabs(matrix(row, 0)) * extents.x + std::fabs(matrix(row, 1)) * extents.y +
                              std::fabs(matrix(row, 2)) * extents.z;
    }
    return result;
}

}  // namespace engine
