#pragma once

#include <array>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector4.h"
#include "engine/render/Bounds.h"

namespace engine {

// The six planes of a view volume, taken from a matrix that maps world points to clip space (a
// camera's culling matrix: projection × world-to-camera). Each plane (x, y, z, w) keeps the points p
// with x·p.x + y·p.y + z·p.z + w ≥ 0.
class Frustum {
public:
    explicit Frustum(const Matrix4x4& worldToClip);

    // False only when the box lies wholly outside one plane; boxes near a corner may pass.
    bool Intersects(const Bounds& bounds) const;
    const std::array<Vector4, 6>& planes() const { return planes_; }

private:
    std::array<Vector4, 6> planes_;
};

}  // namespace engine
