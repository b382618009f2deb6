/*
 * Checks curves built from Bezier keys, from flattening them into a polyline to reading, splitting
 * and validating them. Approximate turns the keys into m_approximatedPoints, and Evaluate, FindT
 * and the validators work on that polyline, so several tests fill it by hand to get numbers that
 * are easy to trace. Changes to the key list clear m_approximated, after which Approximate has to
 * run again before the polyline matches the keys. Keys are held through shared pointers, so a
 * copied curve and its source see the same edits. Failures are reported partly through the log and
 * partly through exceptions, and both are pinned here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/log/Log.h"
#include "game/util/EasyCurve.h"
#include "game/util/EasyCurveAttributes.h"

namespace game {
namespace {

using engine::Vector2;

// Takes the key first, then its left and its right control point, in absolute coordinates rather
// than as offsets from the key.
std::shared_ptr<CurvePoint> Point(Vector2 point, Vector2 left, Vector2 right) {
    return std::make_shared<CurvePoint>(point, left, right);
}

// Two keys from (0, 0) to (1, 1) whose control points make an S: flat at both ends.
std::vector<std::shared_ptr<CurvePoint>> SCurve() {
    // A segment uses the right corner of its left key and the left corner of its right key, here
    // (0.5, 0) and (0.5, 1). The two outer corners belong to no segment and simply sit on their
    // keys.
    return {Point({0, 0}, {0, 0}, {0.5f, 0}), Point({1, 1}, {0.5f, 1}, {1, 1})};
}

TEST(EasyCurve, PointConstructorsDefaultToMirrorFullAndFree) {
    const CurvePoint plain;
    EXPECT_EQ(plain.m_type, CurvePointType::MirrorFull);
    EXPECT_EQ(plain.m_constraintType, ConstraintType::Free);
    const CurvePoint fixed(ConstraintType::FixedX, 1, 2, 3, 4, 5, 6);
    EXPECT_EQ(fixed.m_point, Vector2(1, 2));
    EXPECT_EQ(fixed.m_cornerLeft, Vector2(3, 4));
    EXPECT_EQ(fixed.m_cornerRight, Vector2(5, 6));
    EXPECT_EQ(fixed.m_constraintType, ConstraintType::FixedX);
    EXPECT_EQ(fixed.m_type, CurvePointType::MirrorFull);
    EXPECT_EQ(EasyCurveLimitAttribute{}.m_xMax, 8.5070587e37f);
    EXPECT_EQ(EasyCurveLimitAttribute{}.m_yMin, -8.5070587e37f);
}

TEST(EasyCurve, StraightSegmentFlattensToStartMidpointAndEnd) {
    // Control points at one and two thirds of the chord make the cubic a straight line run at even
    // speed, so its point at t = 0.5 is (0.5, 0.5). Even this flat segment is expected to be
    // halved once, which gives three points instead of two.
    EasyCurveFree curve(
        {Point({0, 0}, {0, 0}, {1.0f / 3, 1.0f / 3}), Point({1, 1}, {2.0f / 3, 2.0f / 3}, {1, 1})});
    curve.Approximate();
    ASSERT_TRUE(curve.m_approximated());
    ASSERT_EQ(curve.m_approximatedPoints.size(), 3u);
    EXPECT_TRUE(engine::Approximately(curve.m_approximatedPoints[0], Vector2(0, 0)));
    EXPECT_TRUE(engine::Approximately(curve.m_approximatedPoints[1], Vector2(0.5f, 0.5f)));
    EXPECT_TRUE(engine::Approximately(curve.m_approximatedPoints[2], Vector2(1, 1)));
}

TEST(EasyCurve, BendsGetMorePointsAllOnTheCurve) {
    EasyCurveUp curve(SCurve());
    curve.Approximate();
    const std::vector<Vector2>& polyline = curve.m_approximatedPoints;
    EXPECT_GT(polyline.size(), 8u);
    EXPECT_TRUE(curve.ValidateAll());
    for (size_t i = 1; i < polyline.size(); ++i) {
        // Strictly rising x leaves one y for each x, which lets the polyline be read as a
        // function.
        EXPECT_GT(polyline[i].x, polyline[i - 1].x) << i;
    }
    // A tighter tolerance gives a finer polyline.
    EasyCurveUp finer(0.0001f, SCurve());
    finer.Approximate();
    EXPECT_GT(finer.m_approximatedPoints.size(), polyline.size());
    // The polyline follows the curve: the curve's points evaluate close to their own y.
    for (float t = 0.0f; t <= 1.0f; t += 1.0f / 64) {
        // The step 1/64 is a power of two, so t adds up without rounding and the last sample falls
        // exactly on the end of the curve.
        const Vector2 onCurve = EasyCurve::GetCubicCurvePoint(*curve[0], *curve[1], t);
        EXPECT_NEAR(curve.Evaluate(onCurve.x), onCurve.y, 0.01f) << t;
    }
}

TEST(EasyCurve, HugeCoordinatesStillFinishFlattening) {
    // Far from the origin float spacing is 1, so halving stops shrinking this control polygon: its
    // halves round back to the same bent shape.
    const float x = 1e7f;
    // Both keys sit on the same point, so the control polygon is a closed loop with a chord of
    // length zero. Midpoints such as x + 0.5 have no float of their own here and round to a
    // neighbour.
    EasyCurveFree curve(
        {Point({x - 1, x + 3}, {0, 0}, {x + 2, x + 3}), Point({x - 1, x + 3}, {x - 3, x - 3}, {0, 0})});
    curve.Approximate();
    EXPECT_TRUE(curve.m_approximated());
    // The bound is loose on purpose of the check: it separates a subdivision that ends from one
    // that keeps doubling its points.
    EXPECT_LT(curve.m_approximatedPoints.size(), 100000u);
}

TEST(EasyCurve, EvaluateWrapsAndInterpolates) {
    EasyCurveFree curve;
    // The curve has no keys and was never approximated, yet it can be evaluated, because Evaluate
    // needs the polyline alone.
    curve.m_approximatedPoints = {{0, 0}, {1, 1}, {2, 4}};
    struct Case {
        const char* name;
        float t;
        WrapMode mode;
        float expected;
    };
    // The second segment rises from (1, 1) to (2, 4), so t = 1.5 gives 1 + 0.5 * 3 = 2.5. The
    // polyline is 2 long: Loop takes -0.5 to 1.5, and PingPong folds 2.5 back to 4 - 2.5 = 1.5,
    // while 4.5 is half a unit into a new rise and gives 0.5.
    const Case cases[] = {
        {"inside first segment", 0.5f, WrapMode::Clamp, 0.5f},
        {"inside second segment", 1.5f, WrapMode::Clamp, 2.5f},
        {"at an inner point", 1.0f, WrapMode::Clamp, 1.0f},
        {"at the last point", 2.0f, WrapMode::Clamp, 4.0f},
        {"clamp below", -3.0f, WrapMode::Clamp, 0.0f},
        {"clamp above", 9.0f, WrapMode::Clamp, 4.0f},
        {"loop one length on", 2.5f, WrapMode::Loop, 0.5f},
        {"loop below", -0.5f, WrapMode::Loop, 2.5f},
        {"ping-pong coming back", 2.5f, WrapMode::PingPong, 2.5f},
        {"ping-pong second rise", 4.5f, WrapMode::PingPong, 0.5f},
        {"ping-pong below", -0.5f, WrapMode::PingPong, 0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(curve.Evaluate(c.t, c.mode), c.expected, 1e-5f) << c.name;
    }

    curve.m_approximatedPoints = {{0, 0}, {0.5f, 1}, {1, 0}};
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.25f, WrapMode::Loop), curve.Evaluate(0.25f));
    EXPECT_FLOAT_EQ(curve.Evaluate(1.25f, WrapMode::PingPong), curve.Evaluate(0.75f));

    // A segment narrower than 0.00001 gives its left y instead of dividing by almost nothing.
    curve.m_approximatedPoints = {{0, 0}, {1, 2}, {1.000001f, 3}, {2, 3}};
    EXPECT_EQ(curve.Evaluate(1.0000005f), 2.0f);
    // A polyline whose x does not increase still answers from one of its segments.
    curve.m_approximatedPoints = {{0, 0}, {2, 1}, {1, 2}, {3, 3}};
    // x = 1.5 lies within the x range of all three segments, which would give 0.75, 1.5 and 2.25.
    // Which one answers is left open, so only the overall y range is checked.
    const float unordered = curve.Evaluate(1.5f);
    EXPECT_GE(unordered, 0.0f);
    EXPECT_LE(unordered, 3.0f);
}

TEST(EasyCurve, EvaluateAndFindTOnTinyPolylines) {
    // Has to exist before the calls whose messages it collects.
    engine::CaptureLogSink log;
    EasyCurveFree curve;
    // An empty polyline gives 0 and one logged error per call instead of an exception. The two
    // methods word the error differently, and the texts are compared exactly.
    EXPECT_EQ(curve.Evaluate(0.5f), 0.0f);
    EXPECT_EQ(curve.FindT(0.5f), 0.0f);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              (std::vector<std::string>{"m_approximatedPoints == null || m_approximatedPoints.Length == 0",
                                        "m_approximatedPoints.Count == 0"}));
    curve.m_approximatedPoints = {{3, 7}};
    // A single point has no length to wrap over, so Evaluate answers with its y and FindT with its
    // x, however far off the input is.
    EXPECT_EQ(curve.Evaluate(-100.0f, WrapMode::Loop), 7.0f);
    EXPECT_EQ(curve.FindT(100.0f), 3.0f);
}

TEST(EasyCurve, FindTInvertsMonotonePolylines) {
    EasyCurveFree curve;
    struct Case {
        const char* name;
        std::vector<Vector2> polyline;
        float value;
        float expected;
    };
    // FindT goes from y back to x, and a value outside the polyline's y range gives the x of the
    // nearer end. In "falling second segment" y = 1 is halfway from 2 down to 0 while x runs from
    // 1 to 3, hence 2. Over the flat stretch, 1.5 is first reached between (2, 1) and (3, 2),
    // hence 2.5.
    const Case cases[] = {
        {"falling", {{0, 1}, {1, 0}}, 0.75f, 0.25f},
        {"falling above the start", {{0, 1}, {1, 0}}, 2.0f, 0.0f},
        {"falling below the end", {{0, 1}, {1, 0}}, -2.0f, 1.0f},
        {"falling second segment", {{0, 4}, {1, 2}, {3, 0}}, 1.0f, 2.0f},
        {"rising", {{0, 0}, {1, 2}, {3, 4}}, 3.0f, 2.0f},
        {"rising at an inner point", {{0, 0}, {1, 2}, {3, 4}}, 2.0f, 1.0f},
        {"rising below the start", {{0, 0}, {1, 2}, {3, 4}}, -1.0f, 0.0f},
        {"rising above the end", {{0, 0}, {1, 2}, {3, 4}}, 5.0f, 3.0f},
        {"rising over a flat stretch", {{0, 0}, {1, 1}, {2, 1}, {3, 2}}, 1.5f, 2.5f},
        {"flat counts as falling", {{0, 1}, {1, 1}}, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        curve.m_approximatedPoints = c.polyline;
        EXPECT_NEAR(curve.FindT(c.value), c.expected, 1e-5f) << c.name;
    }
}

TEST(EasyCurve, SplitWritesTheDeCasteljauPointsEvenInPlace) {
    CurvePoint left({0, 0}, {-1, -1}, {0, 1});
    CurvePoint right({1, 0}, {1, 1}, {2, 2});
    CurvePoint middle;
    // Inputs and outputs are the same objects, so all four control points must be read before the
    // first is written. Halving (0, 0), (0, 1), (1, 1), (1, 0) gives (0, 0.5), (0.5, 1), (1, 0.5),
    // then (0.25, 0.75) and (0.75, 0.75), and last (0.5, 0.75).
    EasyCurve::SplitCurve(left, right, 0.5f, left, middle, right);
    EXPECT_EQ(left.m_point, Vector2(0, 0));
    EXPECT_EQ(left.m_cornerRight, Vector2(0, 0.5f));
    EXPECT_EQ(left.m_cornerLeft, Vector2(-1, -1));  // not part of the segment: untouched
    EXPECT_EQ(middle.m_cornerLeft, Vector2(0.25f, 0.75f));
    EXPECT_EQ(middle.m_point, Vector2(0.5f, 0.75f));
    EXPECT_EQ(middle.m_cornerRight, Vector2(0.75f, 0.75f));
    EXPECT_EQ(right.m_cornerLeft, Vector2(1, 0.5f));
    EXPECT_EQ(right.m_point, Vector2(1, 0));
    EXPECT_EQ(right.m_cornerRight, Vector2(2, 2));
}

TEST(EasyCurve, InsertingASplitPointKeepsTheShape) {
    EasyCurveUp curve(SCurve());
    // Only the left key gets this type, so finding it on the inserted point below shows that the
    // new point takes its type from the left.
    curve[0]->m_type = CurvePointType::MirrorAngle;
    curve.Approximate();
    // The copy has a polyline of its own, which is why it can still give the old shape after the
    // split has moved the shared keys.
    const EasyCurveUp before = curve;
    const std::vector<Vector2> beforePolyline = curve.m_approximatedPoints;
    // Dereferencing copies the key's values, so this one does not follow the split.
    const CurvePoint beforeLeft = *curve[0];

    curve.SplitCurve(0, 0.5f);
    ASSERT_EQ(curve.m_length(), 3);
    EXPECT_FALSE(curve.m_approximated());
    EXPECT_EQ(curve[1]->m_type, CurvePointType::MirrorAngle);
    EXPECT_EQ(curve[1]->m_constraintType, ConstraintType::Free);
    EXPECT_EQ(curve[1]->m_point, Vector2(0.5f, 0.5f));
    curve.Approximate();
    for (float x = 0.0f; x <= 1.0f; x += 1.0f / 32) {
        EXPECT_NEAR(curve.Evaluate(x), before.Evaluate(x), 0.01f) << x;
    }
    // The copy shares its points with the curve, so the split shows through it as well.
    EXPECT_NE(before[0]->m_cornerRight, beforeLeft.m_cornerRight);
    EXPECT_EQ(before.m_approximatedPoints, beforePolyline);
}

TEST(EasyCurve, SplitPastTheLastSegmentLogsAndChangesNothing) {
    engine::CaptureLogSink log;
    EasyCurveUp curve(SCurve());
    curve.Approximate();
    const CurvePoint last = *curve[1];
    // Index 1 is a key but has none to its right, so there is no segment to split. This is logged
    // and leaves keys and polyline as they were, whereas the negative index below throws.
    curve.SplitCurve(1, 0.5f);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              std::vector<std::string>{"leftCurvePoint + 1 >= _points.Count"});
    EXPECT_EQ(curve.m_length(), 2);
    EXPECT_TRUE(curve.m_approximated());
    EXPECT_EQ(curve[1]->m_cornerLeft, last.m_cornerLeft);
    EXPECT_THROW(curve.SplitCurve(-1, 0.5f), std::out_of_range);
}

TEST(EasyCurve, ListChangesClearTheApproximation) {
    EasyCurveFree curve(SCurve());
    curve.Approximate();
    ASSERT_TRUE(curve.m_approximated());
    curve.InsertPoint(1, Point({0.5f, 0.5f}, {0.4f, 0.5f}, {0.6f, 0.5f}));
    EXPECT_FALSE(curve.m_approximated());
    curve.Approximate();
    curve.RemovePoint(1);
    EXPECT_FALSE(curve.m_approximated());
    curve.Approximate();
    curve.AddPoints({Point({2, 2}, {1.5f, 2}, {2, 2})});
    EXPECT_FALSE(curve.m_approximated());
    EXPECT_EQ(curve.m_length(), 3);
    // Editing a point through the live list does not.
    curve.Approximate();
    // The curve does not notice a write through a shared key, so whoever moves one must call
    // Approximate for the polyline to follow.
    curve.GetKeys()[0]->m_point = {-1, 0};
    EXPECT_TRUE(curve.m_approximated());

    // With fewer than two points the old polyline stays but is no longer current.
    curve.RemovePoint(2);
    // Removing the higher index first keeps index 1 valid. One key remains, too few for a segment.
    curve.RemovePoint(1);
    const auto polyline = curve.m_approximatedPoints;
    curve.Approximate();
    EXPECT_FALSE(curve.m_approximated());
    EXPECT_EQ(curve.m_approximatedPoints, polyline);

    curve.Clear();
    EXPECT_EQ(curve.m_length(), 0);
    EXPECT_TRUE(curve.m_approximatedPoints.empty());
    EXPECT_THROW(curve[0], std::out_of_range);
    EXPECT_THROW(curve.RemovePoint(0), std::out_of_range);
    EXPECT_THROW(curve.InsertPoint(1, Point({}, {}, {})), std::out_of_range);
}

TEST(EasyCurve, ValidationChecksTheSubclassShape) {
    engine::CaptureLogSink log;
    // The y values are 3, 2, 2, 5. Equal neighbours pass in both directions, so the falling check
    // holds from 0 to 2 and breaks at the step to 5, while the rising check holds from 1 to 3 and
    // breaks on the first step.
    const std::vector<Vector2> fallsThenRises{{0, 3}, {1, 2}, {2, 2}, {3, 5}};
    EasyCurveDown down;
    down.m_approximatedPoints = fallsThenRises;
    EXPECT_TRUE(down.ValidateIncrease(0, 1));
    EXPECT_TRUE(down.ValidateIncrease(0, 2));
    EXPECT_FALSE(down.ValidateIncrease(0, 3));
    EXPECT_FALSE(down.ValidateAll());
    EasyCurveUp up;
    up.m_approximatedPoints = fallsThenRises;
    EXPECT_FALSE(up.ValidateIncrease(0, 1));
    EXPECT_TRUE(up.ValidateIncrease(1, 3));
    EasyCurveFree free;
    free.m_approximatedPoints = fallsThenRises;
    EXPECT_TRUE(free.ValidateAll());
    // The free shape accepts anything, so even these indices pass and nothing is logged.
    EXPECT_TRUE(free.ValidateIncrease(5, -3));
    EXPECT_TRUE(log.entries().empty());

    const char* range = "firstIndex < 0 || firstIndex > lastIndex || lastIndex > m_approximatedPoints.Count";
    EXPECT_FALSE(up.ValidateIncrease(-1, 2));
    EXPECT_FALSE(up.ValidateIncrease(2, 1));
    // The last index is inclusive: with four points 3 is the highest one accepted.
    EXPECT_FALSE(down.ValidateIncrease(0, 4));
    // Refused ranges are logged at Info level, unlike the errors of Evaluate and SplitCurve.
    EXPECT_EQ(log.Count(engine::LogLevel::Info, range), 3);
    up.m_approximatedPoints.clear();
    EXPECT_FALSE(up.ValidateAll());
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "m_approximatedPoints.Count == 0"), 1);
}

}  // namespace
}  // namespace game
