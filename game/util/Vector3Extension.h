#pragma once

#include "engine/math/Vector3.h"

// Projections, planar lengths and distances on float 3-vectors.
namespace game::Vector3Extension {

constexpr engine::Vector3 ProjectX(engine::Vector3 v) {
    return {v.x, 0.0f, 0.0f};
}
constexpr engine::Vector3 ProjectY(engine::Vector3 v) {
    return {0.0f, v.y, 0.0f};
}
constexpr engine::Vector3 ProjectZ(engine::Vector3 v) {
    return {0.0f, 0.0f, v.z};
}
constexpr engine::Vector3 ProjectXY(engine::Vector3 v) {
    return {v.x, v.y, 0.0f};
}
constexpr engine::Vector3 ProjectXZ(engine::Vector3 v) {
    return {v.x, 0.0f, v.z};
}
constexpr engine::Vector3 ProjectYZ(engine::Vector3 v) {
    return {0.0f, v.y, v.z};
}

constexpr float SqrMagnitudeXY(engine::Vector3 v) {
    return v.x * v.x + v.y * v.y;
}
constexpr float SqrMagnitudeXZ(engine::Vector3 v) {
    return v.x * v.x + v.z * v.z;
}
float MagnitudeXY(engine::Vector3 v);
float MagnitudeXZ(engine::Vector3 v);

// Length of v along other (other need not be unit length; zero gives 0).
float ProjectionOn(engine::Vector3 v, engine::Vector3 other);
constexpr float ProjectionOnNormalized(engine::Vector3 v, engine::Vector3 normalizedOther) {
    return engine::Dot(v, normalizedOther);
}
// The part of v along other.
engine::Vector3 ProjectOn(engine::Vector3 v, engine::Vector3 other);
constexpr engine::Vector3 ProjectOnNormalized(engine::Vector3 v, engine::Vector3 normalizedOther) {
    return engine::Dot(v, normalizedOther) * normalizedOther;
}

// |v x other|^2 < eps.
constexpr bool IsCollinearWith(engine::Vector3 v, engine::Vector3 other, float eps) {
    return engine::Cross(v, other).sqrMagnitude() < eps;
}
// Collinear and not pointing against each other.
constexpr bool IsCodirectionalWith(engine::Vector3 v, engine::Vector3 other, float eps) {
    return IsCollinearWith(v, other, eps) && engine::Dot(v, other) > -eps;
}

// Distance from pos to the segment a-b; a zero-length segment gives the distance to a.
float DistanceToSegment(engine::Vector3 pos, engine::Vector3 a, engine::Vector3 b);

}  // namespace game::Vector3Extension
