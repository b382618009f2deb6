/*
 * Checks integer vectors, a min/max rectangle and helpers for float vectors, mostly at their
 * edges. Integer arithmetic wraps on overflow, whereas converting a float that is too large stops
 * at the int limits, and fractions are cut towards zero. The rectangle keeps each minimum at or
 * below its maximum by moving the other side along. The vector helpers are also tried on a zero
 * axis and a segment of length zero, where a plain division would fail.
 */
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <unordered_set>

#include "game/util/Direction2D.h"
#include "game/util/MinMaxRect.h"
#include "game/util/Vector2Int.h"
#include "game/util/Vector3Extension.h"
#include "game/util/Vector3Int.h"

namespace game {
namespace {

using engine::Vector2;
using engine::Vector3;

TEST(Vector2Int, ArithmeticTruncatesAndWraps) {
    // Both signs are cut towards zero: 3.5 becomes 3 and -3.5 becomes -3.
    EXPECT_EQ(Vector2Int(7, -7) / 2, Vector2Int(3, -3));
    EXPECT_EQ(Vector2Int(1, 2) + Vector2Int(3, 4), Vector2Int(4, 6));
    EXPECT_EQ(Vector2Int(1, 2) - Vector2Int(3, 4), Vector2Int(-2, -2));
    EXPECT_EQ(-Vector2Int(1, -2), Vector2Int(-1, 2));
    EXPECT_EQ(Vector2Int(1, -2) * 3, Vector2Int(3, -6));
    EXPECT_EQ(Vector2Int(INT_MAX, INT_MIN) + Vector2Int(1, -1), Vector2Int(INT_MIN, INT_MAX));
    EXPECT_EQ(-Vector2Int(INT_MIN, 0), Vector2Int(INT_MIN, 0));
    // The true quotient is one above INT_MAX. A plain int division would be undefined here, so the
    // operator has to handle -1 itself and wraps back to INT_MIN.
    EXPECT_EQ(Vector2Int(INT_MIN, 4) / -1, Vector2Int(INT_MIN, -4));
    EXPECT_THROW(Vector2Int(1, 1) / 0, std::domain_error);
    // A float divisor gives a float vector and keeps the fractions.
    EXPECT_EQ(Vector2Int(3, -4) / 2.0f, Vector2(1.5f, -2.0f));
    EXPECT_EQ(Vector2Int::Forward(), Vector2Int::Zero());
    EXPECT_EQ(Vector2Int::Backward(), Vector2Int::Zero());
    EXPECT_EQ(Vector2Int(5, 6).X(), Vector2Int(5, 0));
    EXPECT_EQ(Vector2Int(5, 6).Y(), Vector2Int(0, 6));
}

TEST(Vector2Int, ConversionsHashesAndText) {
    EXPECT_EQ(Vector2Int(Vector2(2.9f, -2.9f)), Vector2Int(2, -2));
    // A plain cast of a float outside the int range is undefined, so the conversion limits the
    // value first.
    EXPECT_EQ(Vector2Int(Vector2(1e20f, -1e20f)), Vector2Int(INT_MAX, INT_MIN));
    const Vector2 asFloat = Vector2Int(3, -4);
    EXPECT_EQ(asFloat, Vector2(3, -4));
    EXPECT_EQ(Vector2Int(1, 0).GetHashCode(), 997);
    EXPECT_EQ(Vector2Int(0, 1).GetHashCode(), 994009);
    EXPECT_EQ(Vector2Int(5, -9).GetHashCode(), Vector2Int(5, -9).GetHashCode());
    // The hash is x * 997 + y * 994009. With y = 3000 that is 2982027000, above INT_MAX, so the
    // expected value is formed as unsigned and then cast.
    EXPECT_EQ(Vector2Int(0, 3000).GetHashCode(), static_cast<int>(2982027000u));  // wraps
    EXPECT_EQ(Vector2Int(3, -4).ToString(), "(3, -4)");
    EXPECT_TRUE(Vector2Int(1, 2).Equals(Vector2Int(1, 2)));
    // Equals wants the same type: the 3D vector has equal x and y and a zero z, and still does not
    // match.
    EXPECT_FALSE(Vector2Int(1, 2).Equals(Vector3Int(1, 2, 0)));
    EXPECT_FALSE(Vector2Int(1, 2).Equals(std::string("(1, 2)")));
    std::unordered_set<Vector2Int> set{{1, 2}, {1, 2}, {2, 1}};
    EXPECT_EQ(set.size(), 2u);
}

TEST(Vector3Int, FloatScalingAddsASmallBiasBeforeTruncating) {
    struct Case {
        Vector3Int v;
        float mul;
        Vector3Int expected;
    };
    // In the second case 0.99999994 + 1e-7 reaches 1, so a product just under a whole number is
    // not cut to 0. In the first, 0.3 is far enough below 1 to become 0. INT_MAX * 4.0 is held at
    // INT_MAX and does not wrap.
    const Case cases[] = {
        {{3, 3, 3}, 0.1f, {0, 0, 0}},         {{1, 1, 1}, 0.99999994f, {1, 1, 1}},
        {{10, -10, 7}, 0.5f, {5, -5, 3}},      // 1e-7 is below the float spacing at 5
        {{-1, 0, 0}, 0.99999994f, {0, 0, 0}},  // -0.99999994 + 1e-7 truncates towards zero
        {{2, 4, 6}, 1.5f, {3, 6, 9}},         {{INT_MAX, 1, 0}, 4.0f, {INT_MAX, 4, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.v * c.mul, c.expected) << c.v << " * " << c.mul;
    }
}

TEST(Vector3Int, ArithmeticConversionsHashesAndText) {
    EXPECT_EQ(Vector3Int(7, -7, 9) / 2, Vector3Int(3, -3, 4));
    EXPECT_EQ(Vector3Int(1, 2, 3) * -2, Vector3Int(-2, -4, -6));
    EXPECT_EQ(Vector3Int(1, 2, 3) / 2.0f, Vector3(0.5f, 1, 1.5f));
    // Going from two to three axes happens implicitly and sets z to 0; the way back drops z, here
    // the 6.
    const Vector3Int fromFlat = Vector2Int(4, 5);
    EXPECT_EQ(fromFlat, Vector3Int(4, 5, 0));
    EXPECT_EQ(static_cast<Vector2Int>(Vector3Int(4, 5, 6)), Vector2Int(4, 5));
    EXPECT_EQ(Vector3Int(Vector3(-1.5f, 2.5f, 0.9f)), Vector3Int(-1, 2, 0));
    const Vector3 asFloat = Vector3Int(1, 2, 3);
    EXPECT_EQ(asFloat, Vector3(1, 2, 3));
    EXPECT_EQ(Vector3Int(1, 2, 3).XZ(), Vector3Int(1, 0, 3));
    EXPECT_EQ(Vector3Int(1, 2, 3).YZ(), Vector3Int(0, 2, 3));
    EXPECT_EQ(Vector3Int(1, 2, 3).Z(), Vector3Int(0, 0, 3));
    EXPECT_EQ(Vector3Int(0, 0, 1).GetHashCode(), 991026973);
    EXPECT_EQ(Vector3Int(1, 1, 1).GetHashCode(), static_cast<int>(997u + 994009u + 991026973u));
    // 3 * 991026973 = 2973080919 passes INT_MAX, so the product is unsigned before the cast.
    EXPECT_EQ(Vector3Int(0, 0, 3).GetHashCode(), static_cast<int>(3u * 991026973u));
    EXPECT_EQ(Vector3Int(3, -4, 0).ToString(), "(3, -4, 0)");
    std::ostringstream text;
    text << Vector3Int(-1, 0, 1);
    EXPECT_EQ(text.str(), "(-1, 0, 1)");
    EXPECT_FALSE(Vector3Int(1, 2, 0).Equals(Vector2Int(1, 2)));
    const auto& neighbours = Vector3Int::m_Neighbours();
    EXPECT_EQ(std::unordered_set<Vector3Int>(neighbours.begin(), neighbours.end()).size(), 6u);
    for (const Vector3Int& n : neighbours) {
        // Distinct integer vectors whose absolute components add up to 1 can only be the six unit
        // steps along the axes, so this and the size check together fix the whole set.
        EXPECT_EQ(std::abs(n.x) + std::abs(n.y) + std::abs(n.z), 1) << n;
    }
    // First is a second name for Up, so a loop from First up to Count starts there.
    EXPECT_EQ(static_cast<int>(Direction2D::First), static_cast<int>(Direction2D::Up));
    EXPECT_EQ(static_cast<int>(Direction2D::Count), 4);
}

TEST(MinMaxRect, SettersKeepMinBelowMax) {
    const MinMaxRect collapsed(10, 10, 5, 5);
    // The arguments are xMin, yMin, xMax, yMax. Where a minimum exceeds its maximum, the maximum
    // wins: 10 and 5 become 5 and 5.
    EXPECT_EQ(collapsed, MinMaxRect(5, 5, 5, 5));
    MinMaxRect r(0, 0, 4, 2);
    EXPECT_EQ(r.m_width(), 4.0f);
    EXPECT_EQ(r.m_height(), 2.0f);
    EXPECT_EQ(r.m_center(), Vector2(2, 1));
    // Setting one side past the other pushes the other along: xMin = 6 lifts xMax from 4 to 6, and
    // yMax = -1 below pulls yMin down from 0.
    r.m_xMin(6);
    EXPECT_EQ(r.m_xMax(), 6.0f);
    r.m_yMax(-1);
    EXPECT_EQ(r.m_yMin(), -1.0f);
    // The rectangle has shrunk to the point (6, -1) by now, so growing it to take in (-2, 3) makes
    // these two points its corners.
    r.Expand({-2, 3});
    EXPECT_EQ(r, MinMaxRect(-2, -1, 6, 3));
    EXPECT_EQ(MinMaxRect(0, 0, 1, 1.5f).ToString(), "{xMin: 0; yMin: 0; xMax: 1; yMax: 1.5}");
    // Numbers are written with at most seven significant digits, so 1234567.8 becomes 1234568.
    EXPECT_EQ(MinMaxRect(0.1f, -2, 1234567.8f, 3).ToString(),
              "{xMin: 0.1; yMin: -2; xMax: 1234568; yMax: 3}");
}

TEST(MinMaxRect, IntersectionsCollapseWhereThereIsNoOverlap) {
    struct Case {
        MinMaxRect a;
        MinMaxRect b;
        MinMaxRect expected;
    };
    // Without overlap the result collapses onto the edge of b that is nearer to a, so swapping the
    // two changes it: x 0..1 with 2..3 gives 2..2, and 2..3 with 0..1 gives 1..1.
    const Case cases[] = {
        {{0, 0, 4, 4}, {2, 1, 6, 3}, {2, 1, 4, 3}},   {{0, 0, 1, 1}, {2, 0, 3, 1}, {2, 0, 2, 1}},
        {{2, 0, 3, 1}, {0, 0, 1, 1}, {1, 0, 1, 1}},   {{0, 5, 1, 6}, {0, 0, 1, 1}, {0, 1, 1, 1}},
        {{0, 0, 10, 10}, {3, 3, 4, 4}, {3, 3, 4, 4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.IntersectsWith(c.b), c.expected) << c.a << " with " << c.b;
        EXPECT_EQ(c.a.IntersectsWith(c.b.m_xMin(), c.b.m_yMin(), c.b.m_xMax(), c.b.m_yMax()), c.expected);
    }
}

TEST(Vector3Extension, ProjectionsAndPlanarLengths) {
    namespace ext = Vector3Extension;
    const Vector3 v(3, 4, 12);
    EXPECT_EQ(ext::ProjectY(v), Vector3(0, 4, 0));
    EXPECT_EQ(ext::ProjectXZ(v), Vector3(3, 0, 12));
    EXPECT_EQ(ext::ProjectYZ(v), Vector3(0, 4, 12));
    EXPECT_FLOAT_EQ(ext::MagnitudeXY(v), 5.0f);
    // 3 * 3 + 12 * 12 = 153; y is ignored.
    EXPECT_FLOAT_EQ(ext::SqrMagnitudeXZ(v), 153.0f);
    // The length of the axis cancels out: the dot product 40 divided by 10 gives 4.
    EXPECT_FLOAT_EQ(ext::ProjectionOn(v, Vector3(0, 10, 0)), 4.0f);
    // A zero axis has no direction and gives 0 instead of a division by zero.
    EXPECT_EQ(ext::ProjectionOn(v, Vector3::zero()), 0.0f);
    // The sign of the axis cancels as well: -24 / 4 = -6, and -6 * -2 = 12.
    EXPECT_TRUE(engine::Approximately(ext::ProjectOn(v, Vector3(0, 0, -2)), Vector3(0, 0, 12)));
    EXPECT_TRUE(ext::IsCollinearWith(Vector3(1, 1, 0), Vector3(-2, -2, 0), 1e-6f));
    // Opposite vectors share a line but not a direction, which is the difference between the two
    // tests.
    EXPECT_FALSE(ext::IsCodirectionalWith(Vector3(1, 1, 0), Vector3(-2, -2, 0), 1e-6f));
    EXPECT_TRUE(ext::IsCodirectionalWith(Vector3(1, 1, 0), Vector3(2, 2, 0), 1e-6f));
    EXPECT_FALSE(ext::IsCollinearWith(Vector3(1, 0, 0), Vector3(0, 1, 0), 1e-6f));
}

TEST(Vector3Extension, DistanceToSegment) {
    struct Case {
        const char* name;
        Vector3 pos;
        Vector3 a;
        Vector3 b;
        float expected;
    };
    // Past either end the distance is measured to that end point: from (13, 4) to b at (10, 0) the
    // offsets are 3 and 4, hence 5. A segment of length zero is treated as the point a.
    const Case cases[] = {
        {"beside the middle", {5, 3, 0}, {0, 0, 0}, {10, 0, 0}, 3.0f},
        {"beyond b on the line", {14, 0, 0}, {0, 0, 0}, {10, 0, 0}, 4.0f},
        {"beyond b off the line", {13, 4, 0}, {0, 0, 0}, {10, 0, 0}, 5.0f},
        {"before a", {-3, 4, 0}, {0, 0, 0}, {10, 0, 0}, 5.0f},
        {"zero-length segment", {3, 4, 0}, {0, 0, 0}, {0, 0, 0}, 5.0f},
        {"on the segment", {2, 2, 2}, {0, 0, 0}, {4, 4, 4}, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Vector3Extension::DistanceToSegment(c.pos, c.a, c.b), c.expected, 1e-5f) << c.name;
    }
}

}  // namespace
}  // namespace game
