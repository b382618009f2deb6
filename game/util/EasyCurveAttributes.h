#pragma once

namespace game {

// Marks a field as an editable curve for the curve editor; carries no data.
struct EasyCurveBaseAttribute {};

// Bounds the curve editor keeps a curve field within. The defaults, a quarter of the largest float,
// leave room for arithmetic on the bounds without overflow.
struct EasyCurveLimitAttribute {
    float m_xMin = -8.5070587e37f;
    float m_yMin = -8.5070587e37f;
    float m_xMax = 8.5070587e37f;
    float m_yMax = 8.5070587e37f;
};

}  // namespace game
