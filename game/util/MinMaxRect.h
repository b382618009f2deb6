#pragma once

#include <iosfwd>
#include <string>

#include "engine/math/Vector2.h"

namespace game {

// An axis-aligned float rectangle kept by its bounds. The setters keep min <= max on each axis by
// dragging the opposite bound along.
class MinMaxRect {
public:
    MinMaxRect() = default;
    // Applies the four setters in this order to a rectangle of zeros, so inverted bounds collapse:
    // (10, 10, 5, 5) gives 5 ... 5 on both axes.
    MinMaxRect(float xMin, float yMin, float xMax, float yMax);

    float m_xMin() const { return _xMin; }
    float m_yMin() const { return _yMin; }
    float m_xMax() const { return _xMax; }
    float m_yMax() const { return _yMax; }
    void m_xMin(float value);
    void m_yMin(float value);
    void m_xMax(float value);
    void m_yMax(float value);

    engine::Vector2 m_center() const { return {_xMin * 0.5f + _xMax * 0.5f, _yMin * 0.5f + _yMax * 0.5f}; }
    float m_width() const { return _xMax - _xMin; }
    float m_height() const { return _yMax - _yMin; }

    // This rectangle cut to the other: the overlap, or a zero-width span on an axis where they do not
    // overlap (0 ... 1 cut to 2 ... 3 gives 2 ... 2; 2 ... 3 cut to 0 ... 1 gives 1 ... 1).
    MinMaxRect IntersectsWith(const MinMaxRect& otherRect) const;
    MinMaxRect IntersectsWith(float xMin, float yMin, float xMax, float yMax) const;
    // Grows the bounds to include the point.
    void Expand(engine::Vector2 point);

    // "{xMin: 0; yMin: 0; xMax: 1.5; yMax: 2}", each float with up to 7 significant digits.
    std::string ToString() const;

    friend bool operator==(const MinMaxRect&, const MinMaxRect&) = default;

private:
    float _xMin = 0.0f;
    float _yMin = 0.0f;
    float _xMax = 0.0f;
    float _yMax = 0.0f;
};

std::ostream& operator<<(std::ostream& out, const MinMaxRect& rect);

}  // namespace game
