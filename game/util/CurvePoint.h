#pragma once

#include "engine/math/Vector2.h"

namespace game {

// How the curve editor couples a key point's two control points.
enum class CurvePointType { Free = 0, MirrorAngle = 1, MirrorFull = 2 };

// How the curve editor lets a key point move.
enum class ConstraintType { Free = 0, Fixed = 1, FixedX = 2, FixedY = 3 };

// A key point of an EasyCurve with its incoming and outgoing control points, all in absolute
// coordinates. Curves share their points (splitting edits the neighbours in place), so they are
// held by shared pointer.
struct CurvePoint {
    engine::Vector2 m_point;
    engine::Vector2 m_cornerLeft;
    engine::Vector2 m_cornerRight;
    CurvePointType m_type = CurvePointType::MirrorFull;
    ConstraintType m_constraintType = ConstraintType::Free;

    CurvePoint() = default;
    CurvePoint(engine::Vector2 point, engine::Vector2 cornerLeft, engine::Vector2 cornerRight)
        : CurvePoint(ConstraintType::Free, point, cornerLeft, cornerRight) {}
    CurvePoint(ConstraintType constraintType, engine::Vector2 point, engine::Vector2 cornerLeft,
               engine::Vector2 cornerRight)
        : m_point(point),
          m_cornerLeft(cornerLeft),
          m_cornerRight(cornerRight),
          m_constraintType(constraintType) {}
    CurvePoint(float pointX, float pointY, float anchorLeftX, float anchorLeftY, float anchorRightX,
               float anchorRightY)
        : CurvePoint(ConstraintType::Free, pointX, pointY, anchorLeftX, anchorLeftY, anchorRightX,
                     anchorRightY) {}
    CurvePoint(ConstraintType constraintType, float pointX, float pointY, float anchorLeftX,
               float anchorLeftY, float anchorRightX, float anchorRightY)
        : CurvePoint(constraintType, {pointX, pointY}, {anchorLeftX, anchorLeftY},
                     {anchorRightX, anchorRightY}) {}
};

}  // namespace game
