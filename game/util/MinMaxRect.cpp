/*
 * Keeps a rectangle's bounds ordered while they are set, cut or grown. The constructor and the
 * intersection go through the setters, each of which may move the opposite bound, so the order of
 * the calls decides where an inverted span ends up.
 */
#include "game/util/MinMaxRect.h"

#include <fmt/format.h>

#include <algorithm>
#include <ostream>

namespace game {

MinMaxRect::MinMaxRect(float xMin, float yMin, float xMax, float yMax) {
    m_xMin(xMin);
    m_yMin(yMin);
    m_xMax(xMax);
    m_yMax(yMax);
}

void MinMaxRect::m_xMin(float value) {
    _xMin = value;
    _xMax = std::max(_xMax, value);
}

void MinMaxRect::m_yMin(float value) {
    _yMin = value;
    _yMax = std::max(_yMax, value);
}

void MinMaxRect::m_xMax(float value) {
    _xMax = value;
    _xMin = std::min(_xMin, value);
}

void MinMaxRect::m_yMax(float value) {
    _yMax = value;
    _yMin = std::min(_yMin, value);
}

MinMaxRect MinMaxRect::IntersectsWith(const MinMaxRect& otherRect) const {
    return IntersectsWith(otherRect._xMin, otherRect._yMin, otherRect._xMax, otherRect._yMax);
}

MinMaxRect MinMaxRect::IntersectsWith(float xMin, float yMin, float xMax, float yMax) const {
    // Each step reads the copy as the previous step left it, so a gap collapses onto one side.
    MinMaxRect result = *this;
    // Cutting 0 ... 1 to 2 ... 3: raising the minimum to 2 drags the maximum from 1 to 2, and
    // min(2, 3) then leaves 2 ... 2.
    result.m_xMin(std::max(result._xMin, xMin));
    result.m_xMax(std::min(result._xMax, xMax));
    result.m_yMin(std::max(result._yMin, yMin));
    result.m_yMax(std::min(result._yMax, yMax));
    return result;
}

// Writes the bounds directly, since min and max against a point can only widen an ordered span. A
// default rectangle already holds (0, 0), so growing one keeps the origin inside.
void MinMaxRect::Expand(engine::Vector2 point) {
    _xMin = std::min(_xMin, point.x);
    _yMin = std::min(_yMin, point.y);
    _xMax = std::max(_xMax, point.x);
    _yMax = std::max(_yMax, point.y);
}

std::string MinMaxRect::ToString() const {
    return fmt::format("{{xMin: {:.7g}; yMin: {:.7g}; xMax: {:.7g}; yMax: {:.7g}}}", _xMin, _yMin, _xMax,
                       _yMax);
}

std::ostream& operator<<(std::ostream& out, const MinMaxRect& rect) {
    return out << rect.ToString();
}

}  // namespace game
