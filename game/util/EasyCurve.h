#pragma once

#include <memory>
#include <vector>

#include "engine/math/Vector2.h"
#include "game/util/CurvePoint.h"

namespace game {

// How Evaluate treats an x outside the curve's x range.
enum class WrapMode { Clamp = 0, Loop = 1, PingPong = 2 };

// A designer-edited curve y(x) of cubic Bezier segments between key points. Approximate() flattens
// it once into a polyline (few points on straight stretches, many in bends); Evaluate and FindT then
// answer by bisection over that polyline without allocating. The subclasses state the expected
// shape and check it in ValidateIncrease.
class EasyCurve {
public:
    // Control-polygon edges no longer than this count as points.
    static constexpr float LEN_THRESHOLD = 0.001f;

    virtual ~EasyCurve() = default;

    // The key points in x order.
    std::vector<std::shared_ptr<CurvePoint>> m_points;
    // The polyline from the last successful Approximate().
    std::vector<engine::Vector2> m_approximatedPoints;
    // Flatness tolerance: a piece is flat when 1 + cos(angle at an inner control point) is at most this.
    float m_angleRadTreshold = 0.01f;

    // Whether the polyline matches the points; cleared by every change of the point list.
    bool m_approximated() const { return _approximated; }
    void m_approximated(bool value) { _approximated = value; }

    void Clear();
    // Throw std::out_of_range for an index outside the list (InsertPoint accepts the end).
    void InsertPoint(int index, std::shared_ptr<CurvePoint> point);
    void RemovePoint(int index);
    void AddPoints(const std::vector<std::shared_ptr<CurvePoint>>& points);
    // The point at index; std::out_of_range outside the list.
    const std::shared_ptr<CurvePoint>& operator[](int index) const;
    int m_length() const { return static_cast<int>(m_points.size()); }
    // The live list: changing its points does not clear m_approximated.
    std::vector<std::shared_ptr<CurvePoint>>& GetKeys() { return m_points; }

    // The point at parameter t of the segment from p1 to p2.
    static engine::Vector2 GetCubicCurvePoint(const CurvePoint& p1, const CurvePoint& p2, float t);
    // De Casteljau split of the segment point1-point2 at t into outPoint1-outPoint2-outPoint3.
    // outPoint1 may be point1 and outPoint3 may be point2; only the positions named are written.
    static void SplitCurve(const CurvePoint& point1, const CurvePoint& point2, float t, CurvePoint& outPoint1,
                           CurvePoint& outPoint2, CurvePoint& outPoint3);
    // Inserts a key point splitting segment leftCurvePoint at curveTime; the shape stays the same.
    void SplitCurve(int leftCurvePoint, float curveTime);

    // Flattens one segment: the midpoints of its flat pieces, then its end point.
    static void CreateCubicCurveLinearApprox(std::vector<engine::Vector2>& resultPoints,
                                             const CurvePoint& curvePoint1, const CurvePoint& curvePoint2,
                                             float angleRadThreshold);
    // The midpoints of the flat pieces of one segment, left to right.
    static void AddPointsRecursive(std::vector<engine::Vector2>& resultPoints, const CurvePoint& curvePoint1,
                                   const CurvePoint& curvePoint2, float angleRadThreshold);
    void Approximate();

    // y at x = t on the polyline.
    float Evaluate(float t, WrapMode wrapMode = WrapMode::Clamp) const;
    // The x at which the polyline (taken as monotone in y) reaches value.
    float FindT(float value) const;

    bool ValidateAll() const;
    // Whether the polyline points firstIndex ... lastIndex have the subclass's shape.
    virtual bool ValidateIncrease(int firstIndex, int lastIndex) const = 0;

protected:
    EasyCurve() = default;
    explicit EasyCurve(float angleRadTreshold);
    explicit EasyCurve(const std::vector<std::shared_ptr<CurvePoint>>& points);
    EasyCurve(float angleRadTreshold, const std::vector<std::shared_ptr<CurvePoint>>& points);
    EasyCurve(const EasyCurve&) = default;
    EasyCurve& operator=(const EasyCurve&) = default;

    // The index check shared by the shape validators; logs and returns false on a bad range.
    bool CheckValidationRange(int firstIndex, int lastIndex) const;

private:
    bool _approximated = false;
};

// A curve whose y never falls.
class EasyCurveUp final : public EasyCurve {
public:
    EasyCurveUp() = default;
    explicit EasyCurveUp(float angleRadTreshold) : EasyCurve(angleRadTreshold) {}
    explicit EasyCurveUp(const std::vector<std::shared_ptr<CurvePoint>>& points) : EasyCurve(points) {}
    EasyCurveUp(float angleRadTreshold, const std::vector<std::shared_ptr<CurvePoint>>& points)
        : EasyCurve(angleRadTreshold, points) {}

    bool ValidateIncrease(int firstIndex, int lastIndex) const override;
};

// A curve whose y never rises.
class EasyCurveDown final : public EasyCurve {
public:
    EasyCurveDown() = default;
    explicit EasyCurveDown(const std::vector<std::shared_ptr<CurvePoint>>& points) : EasyCurve(points) {}

    bool ValidateIncrease(int firstIndex, int lastIndex) const override;
};

// A curve of any shape.
class EasyCurveFree final : public EasyCurve {
public:
    EasyCurveFree() = default;
    explicit EasyCurveFree(float angleRadTreshold) : EasyCurve(angleRadTreshold) {}
    explicit EasyCurveFree(const std::vector<std::shared_ptr<CurvePoint>>& points) : EasyCurve(points) {}
    EasyCurveFree(float angleRadTreshold, const std::vector<std::shared_ptr<CurvePoint>>& points)
        : EasyCurve(angleRadTreshold, points) {}

    bool ValidateIncrease(int, int) const override { return true; }
};

}  // namespace game
