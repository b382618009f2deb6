/*
 * Turns lists of shared Bezier key points into polylines and reads y from x, or x from y, off
 * them. Editing calls change only the key list and drop the approximated flag; Approximate then
 * rebuilds the polyline by halving each segment until its control polygon is nearly straight.
 * Evaluate, FindT and the validators read that polyline alone and do not rebuild it, so
 * Approximate has to run after edits and before queries. Both lookups share one bisection, which
 * relies on the polyline being ordered in the coordinate searched.
 */
#include "game/util/EasyCurve.h"

#include <stdexcept>
#include <string>

#include "engine/log/Log.h"
#include "engine/math/MathUtil.h"

namespace game {
namespace {

using engine::Vector2;

// Pieces shorter than 2^-32 of their segment no longer resolve in float coordinates; flattening
// stops there so huge or degenerate coordinates cannot recurse without end.
constexpr int kMaxSplitDepth = 32;
// Smallest x or y difference that Evaluate and FindT divide by; a smaller or negative one yields
// the left point's value instead.
constexpr float kMinStep = 0.00001f;

// Bisection for the last segment start i in 0 ... n - 2 at which inRange(p[i]) holds, for a predicate
// that holds up to some point and fails after it (it must hold at p[0]). The steps depend only on n
// and pick the half with a conditional move, so random lookups do not stall on mispredictions.
template <class InRange>
size_t FindSegment(const std::vector<Vector2>& p, InRange inRange) {
    // The answer stays within base ... base + length - 1. With 6 points, length runs 5, 3, 2, 1,
    // and the last point is never tested. Callers return early for fewer than two points, because
    // size() - 1 would wrap on an empty list.
    size_t base = 0;
    size_t length = p.size() - 1;
    while (length > 1) {
        const size_t half = length / 2;
        base = inRange(p[base + half]) ? base + half : base;
        length -= half;
    }
    return base;
}

void CheckIndex(int index, size_t size, const char* operation) {
    // The sign test comes first because a negative index cast to size_t would become a huge value.
    // InsertPoint passes size + 1 to make the end position valid.
    if (index < 0 || static_cast<size_t>(index) >= size) {
        throw std::out_of_range(std::string("EasyCurve.") + operation + ": index " + std::to_string(index) +
                                " outside 0.." + std::to_string(static_cast<long long>(size) - 1));
    }
}

// Whether the control polygon P0-P1-P2-P3 turns back on itself at an inner control point by less
// than a straight angle, within the tolerance.
bool IsBent(Vector2 p0, Vector2 p1, Vector2 p2, Vector2 p3, float angleRadThreshold) {
    const float m1 = (p0 - p1).magnitude();
    const float m2 = (p1 - p2).magnitude();
    const float m3 = (p2 - p3).magnitude();
    // Straight edges have a cosine of -1, so a corner is bent when its cosine exceeds -k. With a
    // tolerance of 0.01 that means above -0.99, an angle under about 172 degrees.
    const double k = 1.0 - static_cast<double>(angleRadThreshold);
    const float t = EasyCurve::LEN_THRESHOLD;
    // An edge no longer than t has no dependable direction, so its corner is skipped. When the
    // middle edge is that short, the two inner control points count as one corner and the outer
    // edges are compared directly.
    if (m2 > t) {
        return (m1 > t && engine::Dot(p0 - p1, p2 - p1) > -k * m1 * m2) ||
               (m3 > t && engine::Dot(p3 - p2, p1 - p2) > -k * m3 * m2);
    }
    return m1 > t && m3 > t && engine::Dot(p0 - p1, p3 - p2) > -k * m1 * m3;
}

void AddPointsRecursive(std::vector<Vector2>& resultPoints, const CurvePoint& curvePoint1,
                        const CurvePoint& curvePoint2, float angleRadThreshold, int depth) {
    if (depth < kMaxSplitDepth && IsBent(curvePoint1.m_point, curvePoint1.m_cornerRight,
                                         curvePoint2.m_cornerLeft, curvePoint2.m_point, angleRadThreshold)) {
        CurvePoint left;
        CurvePoint middle;
        CurvePoint right;
        // The split fills only the fields the recursion reads: left's outgoing side, right's
        // incoming side and all of middle. Recursing left before right keeps the output in curve
        // order.
        EasyCurve::SplitCurve(curvePoint1, curvePoint2, 0.5f, left, middle, right);
        AddPointsRecursive(resultPoints, left, middle, angleRadThreshold, depth + 1);
        AddPointsRecursive(resultPoints, middle, right, angleRadThreshold, depth + 1);
        return;
    }
    // A flat piece contributes its curve midpoint, not its ends; the segment's end points are
    // added by the callers.
    resultPoints.push_back(EasyCurve::GetCubicCurvePoint(curvePoint1, curvePoint2, 0.5f));
}

}  // namespace

EasyCurve::EasyCurve(float angleRadTreshold) : m_angleRadTreshold(angleRadTreshold) {}

// Keeps the default tolerance. The points are shared with the caller, not cloned, and no polyline
// exists until Approximate runs.
EasyCurve::EasyCurve(const std::vector<std::shared_ptr<CurvePoint>>& points) {
    AddPoints(points);
}

EasyCurve::EasyCurve(float angleRadTreshold, const std::vector<std::shared_ptr<CurvePoint>>& points)
    : m_angleRadTreshold(angleRadTreshold) {
    AddPoints(points);
}

// Drops the polyline too, so Evaluate and FindT log an error and return 0 afterwards. The other
// edits leave the old polyline readable.
void EasyCurve::Clear() {
    m_points.clear();
    m_approximatedPoints.clear();
    _approximated = false;
}

void EasyCurve::InsertPoint(int index, std::shared_ptr<CurvePoint> point) {
    CheckIndex(index, m_points.size() + 1, "InsertPoint");
    // An index equal to the size appends. The pointer must not be null, since Approximate and
    // SplitCurve dereference it.
    m_points.insert(m_points.begin() + index, std::move(point));
    _approximated = false;
}

void EasyCurve::RemovePoint(int index) {
    CheckIndex(index, m_points.size(), "RemovePoint");
    m_points.erase(m_points.begin() + index);
    _approximated = false;
}

void EasyCurve::AddPoints(const std::vector<std::shared_ptr<CurvePoint>>& points) {
    m_points.insert(m_points.end(), points.begin(), points.end());
    _approximated = false;
}

// The reference is to the list's own slot, so inserting or removing points can invalidate it.
const std::shared_ptr<CurvePoint>& EasyCurve::operator[](int index) const {
    CheckIndex(index, m_points.size(), "operator[]");
    return m_points[static_cast<size_t>(index)];
}

Vector2 EasyCurve::GetCubicCurvePoint(const CurvePoint& p1, const CurvePoint& p2, float t) {
    // Bernstein form: at t = 0.5 the four positions weigh 1/8, 3/8, 3/8 and 1/8. Only p1's
    // outgoing and p2's incoming control points take part.
    const float u = 1.0f - t;
    return u * u * u * p1.m_point + 3.0f * u * u * t * p1.m_cornerRight + 3.0f * u * t * t * p2.m_cornerLeft +
           t * t * t * p2.m_point;
}

void EasyCurve::SplitCurve(const CurvePoint& point1, const CurvePoint& point2, float t, CurvePoint& outPoint1,
                           CurvePoint& outPoint2, CurvePoint& outPoint3) {
    // All inputs are copied before any output is written, because the outputs may be the same
    // objects. For one coordinate 0, 8, 8, 0 at t = 0.5: a = 4, b = 8, c = 4, d = e = 6, and the
    // new key point m = 6.
    const Vector2 p0 = point1.m_point;
    const Vector2 p1 = point1.m_cornerRight;
    const Vector2 p2 = point2.m_cornerLeft;
    const Vector2 p3 = point2.m_point;
    const Vector2 a = engine::LerpUnclamped(p0, p1, t);
    const Vector2 b = engine::LerpUnclamped(p1, p2, t);
    const Vector2 c = engine::LerpUnclamped(p2, p3, t);
    const Vector2 d = engine::LerpUnclamped(a, b, t);
    const Vector2 e = engine::LerpUnclamped(b, c, t);
    const Vector2 m = engine::LerpUnclamped(d, e, t);
    outPoint1.m_point = p0;
    outPoint1.m_cornerRight = a;
    outPoint2.m_cornerLeft = d;
    outPoint2.m_point = m;
    outPoint2.m_cornerRight = e;
    outPoint3.m_cornerLeft = c;
    outPoint3.m_point = p3;
}

void EasyCurve::SplitCurve(int leftCurvePoint, float curveTime) {
    // A negative index throws, while the last key or anything beyond it, having no segment to its
    // right, is logged and ignored.
    if (leftCurvePoint < 0) {
        CheckIndex(leftCurvePoint, m_points.size(), "SplitCurve");
    }
    if (static_cast<size_t>(leftCurvePoint) + 1 >= m_points.size()) {
        engine::log::Error("leftCurvePoint + 1 >= _points.Count");
        return;
    }
    CurvePoint& left = *m_points[static_cast<size_t>(leftCurvePoint)];
    CurvePoint& right = *m_points[static_cast<size_t>(leftCurvePoint) + 1];
    auto inserted = std::make_shared<CurvePoint>();
    inserted->m_type = left.m_type;
    // Shortens the neighbours' facing control points in place, so another curve holding the same
    // points sees the change. InsertPoint then clears the approximated flag.
    SplitCurve(left, right, curveTime, left, *inserted, right);
    InsertPoint(leftCurvePoint + 1, std::move(inserted));
}

void EasyCurve::CreateCubicCurveLinearApprox(std::vector<Vector2>& resultPoints,
                                             const CurvePoint& curvePoint1, const CurvePoint& curvePoint2,
                                             float angleRadThreshold) {
    // The start point is left to the caller, so consecutive segments do not repeat their joint. A
    // straight segment adds two points: its midpoint and its end.
    AddPointsRecursive(resultPoints, curvePoint1, curvePoint2, angleRadThreshold);
    resultPoints.push_back(curvePoint2.m_point);
}

void EasyCurve::AddPointsRecursive(std::vector<Vector2>& resultPoints, const CurvePoint& curvePoint1,
                                   const CurvePoint& curvePoint2, float angleRadThreshold) {
    // The qualifier is needed: inside the class the plain name finds this four-argument member,
    // not the helper that counts depth.
    game::AddPointsRecursive(resultPoints, curvePoint1, curvePoint2, angleRadThreshold, 0);
}

void EasyCurve::Approximate() {
    // Fewer than two keys form no segment; an earlier polyline then stays in place with the flag
    // cleared.
    if (m_points.size() < 2) {
        _approximated = false;
        return;
    }
    // Built aside and moved in at the end, so an exception midway leaves the previous polyline
    // intact.
    std::vector<Vector2> polyline{m_points.front()->m_point};
    for (size_t k = 0; k + 1 < m_points.size(); ++k) {
        CreateCubicCurveLinearApprox(polyline, *m_points[k], *m_points[k + 1], m_angleRadTreshold);
    }
    m_approximatedPoints = std::move(polyline);
    _approximated = true;
}

float EasyCurve::Evaluate(float t, WrapMode wrapMode) const {
    const std::vector<Vector2>& p = m_approximatedPoints;
    if (p.empty()) {
        engine::log::Error("m_approximatedPoints == null || m_approximatedPoints.Length == 0");
        return 0.0f;
    }
    const size_t n = p.size();
    if (n == 1) {
        return p[0].y;
    }
    const float x0 = p[0].x;
    const float length = p[n - 1].x - x0;
    // Brings t into the x range before the search. For x from 2 to 5 and t = 6, Clamp returns the
    // last y, Loop continues at 3 and PingPong at 4.
    switch (wrapMode) {
        case WrapMode::Clamp:
            if (t <= x0) {
                return p[0].y;
            }
            if (t >= p[n - 1].x) {
                return p[n - 1].y;
            }
            break;
        case WrapMode::Loop:
            t = x0 + engine::Repeat(t - x0, length);
            break;
        case WrapMode::PingPong:
            t = x0 + engine::PingPong(t - x0, length);
            break;
    }
    // The segment with x_lo <= t < x_lo+1; the last one when t is the last x.
    const size_t lo = FindSegment(p, [t](Vector2 point) { return point.x <= t; });
    // A nearly vertical step would divide by almost zero, so the left point's y stands for it.
    const float dx = p[lo + 1].x - p[lo].x;
    if (dx <= kMinStep) {
        return p[lo].y;
    }
    return p[lo].y + (t - p[lo].x) / dx * (p[lo + 1].y - p[lo].y);
}

float EasyCurve::FindT(float value) const {
    const std::vector<Vector2>& p = m_approximatedPoints;
    if (p.empty()) {
        engine::log::Error("m_approximatedPoints.Count == 0");
        return 0.0f;
    }
    const size_t n = p.size();
    if (n == 1) {
        return p[0].x;
    }
    // The end points alone decide the direction. Equal ends count as falling, and the two checks
    // below then answer for every ordinary value.
    const bool rising = p[0].y < p[n - 1].y;
    if (rising ? value <= p[0].y : value >= p[0].y) {
        return p[0].x;
    }
    if (rising ? value >= p[n - 1].y : value <= p[n - 1].y) {
        return p[n - 1].x;
    }
    // The segment whose y range holds value.
    const size_t lo = rising ? FindSegment(p, [value](Vector2 point) { return point.y <= value; })
                             : FindSegment(p, [value](Vector2 point) { return point.y >= value; });
    // For a value equal to a level stretch inside the curve, the bisection picks the stretch's
    // last point, giving its right end.
    const Vector2 a = p[lo];
    const Vector2 b = p[lo + 1];
    const float c = rising ? b.y - a.y : a.y - b.y;
    if (c <= kMinStep) {
        return a.x;
    }
    if (rising) {
        return a.x + (b.x - a.x) * (value - a.y) / c;
    }
    // Interpolates from the right end, where value - b.y is not negative. From (0, 10) to (4, 2)
    // with value 4: c = 8 and x = 4 - 4 * 2 / 8 = 3.
    return b.x + (a.x - b.x) * (value - b.y) / c;
}

bool EasyCurve::ValidateAll() const {
    if (m_approximatedPoints.empty()) {
        engine::log::Info("m_approximatedPoints.Count == 0");
        return false;
    }
    // Passes the whole polyline to the subclass's check; key points and control points are not
    // examined themselves.
    return ValidateIncrease(0, static_cast<int>(m_approximatedPoints.size()) - 1);
}

bool EasyCurve::CheckValidationRange(int firstIndex, int lastIndex) const {
    // Both bounds are inclusive. The first two tests prove lastIndex is not negative before it is
    // cast.
    if (firstIndex < 0 || firstIndex > lastIndex ||
        static_cast<size_t>(lastIndex) >= m_approximatedPoints.size()) {
        engine::log::Info(
            "firstIndex < 0 || firstIndex > lastIndex || lastIndex > m_approximatedPoints.Count");
        return false;
    }
    return true;
}

bool EasyCurveUp::ValidateIncrease(int firstIndex, int lastIndex) const {
    if (!CheckValidationRange(firstIndex, lastIndex)) {
        return false;
    }
    // Stops before lastIndex because each step reads i + 1. Equal neighbours pass, and so does a
    // range of one point.
    for (int i = firstIndex; i < lastIndex; ++i) {
        if (m_approximatedPoints[static_cast<size_t>(i) + 1].y <
            m_approximatedPoints[static_cast<size_t>(i)].y) {
            return false;
        }
    }
    return true;
}

bool EasyCurveDown::ValidateIncrease(int firstIndex, int lastIndex) const {
    if (!CheckValidationRange(firstIndex, lastIndex)) {
        return false;
    }
    // Mirrors the rising check: one higher right neighbour fails the range, level steps pass.
    for (int i = firstIndex; i < lastIndex; ++i) {
        if (m_approximatedPoints[static_cast<size_t>(i) + 1].y >
            m_approximatedPoints[static_cast<size_t>(i)].y) {
            return false;
        }
    }
    return true;
}

}  // namespace game
