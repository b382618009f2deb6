#include "engine/render/Frustum.h"

#include <cmath>

namespace engine {

Frustum::Frustum(const Matrix4x4& m) {
    // Inside means -w <= x, y, z <= w in clip space, so each plane is row 3 plus or minus another row.
    const Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
    planes_ = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
}

bool Frustum::Intersects(const Bounds& bounds) const {
    if (bounds.empty) {
        return false;
    }
    for (const Vector4& plane : planes_) {
        const float distance =
            plane.x * bounds.center.x + plane.y * bounds.center.y + plane.z * bounds.center.z + plane.w;
        const float reach = std::fabs(plane.x) * bounds.extents.x + std::fabs(plane.y) * bounds.extents.y +
                            std::fabs(plane.z) * bounds.extents.z;
        if (distance + reach < 0.0f) {
            return false;
        }
    }
    return true;
}

}  // namespace engine
