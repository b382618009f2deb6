#pragma once

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace engine {

// An axis-aligned box: centre and half-size (extents). A default box is empty at the origin; the first
// Encapsulate of an empty box takes the point or box as it is.
struct Bounds {
    Vector3 center;
    Vector3 extents;
    bool empty = true;

    Bounds() = default;
    Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f), empty(false) {}
    static Bounds MinMax(Vector3 min, Vector3 max) { return Bounds((min + max) * 0.5f, max - min); }

    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }

    void Encapsulate(Vector3 point);
    void Encapsulate(const Bounds& other);
    // Inside or on the faces.
    bool Contains(Vector3 point) const;
    bool Intersects(const Bounds& other) const;
    // The axis-aligned box around this box after the affine transform.
    Bounds Transformed(const Matrix4x4& matrix) const;
};

}  // namespace engine
