#pragma once

#include "engine/math/Vector3.h"

namespace engine {

// A half-line: every origin + t × direction with t ≥ 0; direction has unit length.
struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::forward();

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
