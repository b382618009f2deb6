/*
 * Turns the header's squared lengths and its projection on a unit vector into versions for plain
 * lengths and vectors of other lengths, and measures the distance to a segment.
 */
#include "game/util/Vector3Extension.h"

#include <cmath>

namespace game::Vector3Extension {

float MagnitudeXY(engine::Vector3 v) {
    return std::sqrt(SqrMagnitudeXY(v));
}

float MagnitudeXZ(engine::Vector3 v) {
    return std::sqrt(SqrMagnitudeXZ(v));
}

float ProjectionOn(engine::Vector3 v, engine::Vector3 other) {
    return engine::Dot(v, other.normalized());
}

engine::Vector3 ProjectOn(engine::Vector3 v, engine::Vector3 other) {
    return ProjectOnNormalized(v, other.normalized());
}

float DistanceToSegment(engine::Vector3 pos, engine::Vector3 a, engine::Vector3 b) {
    const engine::Vector3 n = (b - a).normalized();
    const float t = engine::Dot(pos - a, n);
    if (t < 0.0f) {
        return engine::Distance(pos, a);
    }
    // Squares are compared to avoid another root; t is not negative here. With a = (0,0,0), b =
    // (4,0,0) and pos = (6,0,0), t is 6 and 16 < 36 picks b.
    if ((b - a).sqrMagnitude() < t * t) {
        return engine::Distance(pos, b);
    }
    return engine::Distance(pos, a + n * t);
}

}  // namespace game::Vector3Extension
