/*
 * Checks the scalar helpers, vectors, quaternions, matrices, rectangles and colours against values
 * that can be worked out by hand. The expected results fix the conventions other code depends on:
 * angles are in degrees, right cross up is forward, and the right-hand factor of a product acts
 * first. Several tests run a table through one loop and stream the case or its input, so a failure
 * tells which row broke. Rotations are mostly judged by where they send the basis vectors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {
namespace {

// The tight tolerance; checks that lose more precision, such as angles or matrix inverses, pass a
// looser one of their own.
constexpr float kTol = 1e-5f;

// Both arguments appear a second time in the failure message and are evaluated again there, so
// pass expressions without side effects.
#define EXPECT_APPROX(expected, actual)                    \
    EXPECT_TRUE(Approximately((expected), (actual), kTol)) \
        << "expected " << (expected) << ", got " << (actual)

TEST(MathScalar, HelpersMatchTableOfCases) {
    // All results are held as float so that one loop can check them; the integer Clamp is cast for
    // that reason.
    struct Case {
        const char* name;
        float actual;
        float expected;
    };
    // Some rows by hand: Repeat(5.5, 2) takes away two whole lengths and leaves 1.5; PingPong(3,
    // 2) is 1 past the top and so 1 below it; SmoothStep at 0.25 is 0.0625 * (3 - 0.5) = 0.15625.
    // LerpAngle adds half of the 20 degree difference to 350 and gives 360, not 0. Repeat of -1e-9
    // would be just under 2, which float rounds to 2, so callers can't count on a result below the
    // length.
    const Case cases[] = {
        {"Lerp mid", Lerp(2.0f, 4.0f, 0.5f), 3.0f},
        {"Lerp clamps above", Lerp(2.0f, 4.0f, 1.5f), 4.0f},
        {"Lerp clamps below", Lerp(2.0f, 4.0f, -1.0f), 2.0f},
        {"Lerp descending", Lerp(4.0f, 2.0f, 0.25f), 3.5f},
        {"LerpUnclamped extrapolates", LerpUnclamped(2.0f, 4.0f, 1.5f), 5.0f},
        {"LerpUnclamped below", LerpUnclamped(2.0f, 4.0f, -1.0f), 0.0f},
        {"InverseLerp mid", InverseLerp(2.0f, 4.0f, 3.0f), 0.5f},
        {"InverseLerp clamps", InverseLerp(2.0f, 4.0f, 10.0f), 1.0f},
        {"InverseLerp descending", InverseLerp(4.0f, 2.0f, 3.5f), 0.25f},
        {"InverseLerp equal ends", InverseLerp(3.0f, 3.0f, 3.0f), 0.0f},
        {"Clamp below", Clamp(-1.0f, 0.0f, 2.0f), 0.0f},
        {"Clamp above", Clamp(3.0f, 0.0f, 2.0f), 2.0f},
        {"Clamp inside", Clamp(1.5f, 0.0f, 2.0f), 1.5f},
        {"Clamp int", static_cast<float>(Clamp(7, 1, 5)), 5.0f},
        {"Clamp01 negative", Clamp01(-0.5f), 0.0f},
        {"Clamp01 above", Clamp01(1.5f), 1.0f},
        {"Repeat inside", Repeat(1.5f, 2.0f), 1.5f},
        {"Repeat wraps", Repeat(5.5f, 2.0f), 1.5f},
        {"Repeat at length", Repeat(2.0f, 2.0f), 0.0f},
        {"Repeat negative", Repeat(-0.5f, 2.0f), 1.5f},
        {"Repeat rounds a tiny negative up to length", Repeat(-1e-9f, 2.0f), 2.0f},
        {"Repeat empty length", Repeat(3.0f, 0.0f), 0.0f},
        {"PingPong rising", PingPong(0.5f, 2.0f), 0.5f},
        {"PingPong top", PingPong(2.0f, 2.0f), 2.0f},
        {"PingPong falling", PingPong(3.0f, 2.0f), 1.0f},
        {"PingPong second rise", PingPong(5.0f, 2.0f), 1.0f},
        {"PingPong negative", PingPong(-0.5f, 2.0f), 0.5f},
        {"MoveTowards step", MoveTowards(0.0f, 10.0f, 3.0f), 3.0f},
        {"MoveTowards no overshoot", MoveTowards(9.0f, 10.0f, 3.0f), 10.0f},
        {"MoveTowards down", MoveTowards(10.0f, 0.0f, 4.0f), 6.0f},
        {"DeltaAngle wraps", DeltaAngle(350.0f, 10.0f), 20.0f},
        {"DeltaAngle negative", DeltaAngle(10.0f, 350.0f), -20.0f},
        {"LerpAngle short way", LerpAngle(350.0f, 10.0f, 0.5f), 360.0f},
        {"SmoothStep mid", SmoothStep(0.0f, 1.0f, 0.5f), 0.5f},
        {"SmoothStep quarter", SmoothStep(0.0f, 1.0f, 0.25f), 0.15625f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.actual, c.expected, 1e-5f) << c.name;
    }
}

// A difference of 1 beside a million is one part in a million and passes, while 0.001 beside 1 is
// a thousand times larger in proportion and fails. Against zero a purely relative test would
// reject any difference, so a small absolute one must be allowed too.
TEST(MathScalar, ApproximatelyIsRelativeForLargeValues) {
    EXPECT_TRUE(Approximately(1000000.0f, 1000001.0f));
    EXPECT_FALSE(Approximately(1.0f, 1.001f));
    EXPECT_TRUE(Approximately(0.0f, 1e-6f));
}

TEST(MathVector, CrossIsLeftHandedAndAnglesAreInDegrees) {
    // Forward is +Z here, which is what the usual component formula gives for X cross Y.
    EXPECT_EQ(Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_EQ(Cross(Vector3::up(), Vector3::forward()), Vector3::right());
    EXPECT_NEAR(Angle(Vector3::forward(), Vector3::right()), 90.0f, 1e-4f);
    EXPECT_NEAR(Angle(Vector3::forward(), Vector3::back()), 180.0f, 1e-4f);
    EXPECT_NEAR(Angle(Vector3(1, 0, 0), Vector3(1, 1, 0)), 45.0f, 1e-4f);
    // A zero vector has no direction; the angle must come out as 0 rather than NaN.
    EXPECT_EQ(Angle(Vector3::zero(), Vector3::right()), 0.0f);
    // Turning forward to right is a positive turn about up, negative about down.
    EXPECT_NEAR(SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-4f);
    // Reversing the axis flips the sign, and so does swapping the two vectors.
    EXPECT_NEAR(SignedAngle(Vector3::forward(), Vector3::right(), Vector3::down()), -90.0f, 1e-4f);
    EXPECT_NEAR(SignedAngle(Vector3::right(), Vector3::forward(), Vector3::up()), -90.0f, 1e-4f);
    // In 2D the positive turn is counterclockwise, from right to up.
    EXPECT_NEAR(SignedAngle(Vector2::right(), Vector2::up()), 90.0f, 1e-4f);
    EXPECT_NEAR(SignedAngle(Vector2::up(), Vector2::right()), -90.0f, 1e-4f);
}

TEST(MathVector, LengthsAndMoves) {
    // 9 + 16 + 144 = 169, whose root is 13.
    EXPECT_FLOAT_EQ(Vector3(3, 4, 12).magnitude(), 13.0f);
    EXPECT_FLOAT_EQ(Vector3(3, 4, 12).sqrMagnitude(), 169.0f);
    EXPECT_APPROX(Vector3(0.6f, 0.8f, 0.0f), Vector3(3, 4, 0).normalized());
    // Normalising zero returns zero instead of dividing by a zero length.
    EXPECT_EQ(Vector3::zero().normalized(), Vector3::zero());
    EXPECT_APPROX(Vector2(0.6f, 0.8f), Vector2(3, 4).normalized());
    EXPECT_FLOAT_EQ(Distance(Vector3(1, 1, 1), Vector3(1, 4, 5)), 5.0f);
    EXPECT_APPROX(Vector3(0, 3, 0), MoveTowards(Vector3::zero(), Vector3(0, 10, 0), 3.0f));
    // The step of 3 is longer than the distance of 1, so the move lands exactly on the target;
    // hence the exact comparison.
    EXPECT_EQ(MoveTowards(Vector3::zero(), Vector3(0, 1, 0), 3.0f), Vector3(0, 1, 0));
    EXPECT_APPROX(Vector3(1, 2, 2), Lerp(Vector3::zero(), Vector3(2, 4, 4), 0.5f));
    EXPECT_EQ(Lerp(Vector3::zero(), Vector3(2, 4, 4), 3.0f), Vector3(2, 4, 4));
    EXPECT_APPROX(Vector3(3, 0, 0), ClampMagnitude(Vector3(30, 0, 0), 3.0f));
    // Projection removes the part along the normal, here the 5 along up.
    EXPECT_APPROX(Vector3(1, 0, 1), ProjectOnPlane(Vector3(1, 5, 1), Vector3::up()));
    // The dot product with down is -1, so twice down is added: y goes from 1 to -1 and x is
    // untouched.
    EXPECT_APPROX(Vector3(1, -1, 0), Reflect(Vector3(1, 1, 0), Vector3::down()));
}

TEST(MathVector, SlerpTurnsDirectionAndBlendsLength) {
    // The sine and cosine of 45 degrees, each component of a unit vector halfway between two axes.
    const float h = std::sqrt(0.5f);
    EXPECT_APPROX(Vector3(h, 0, h), Slerp(Vector3::right(), Vector3::forward(), 0.5f));
    // Lengths 1 and 3: the midpoint has length 2 on the bisector.
    EXPECT_APPROX(Vector3(2 * h, 0, 2 * h), Slerp(Vector3::right(), Vector3(0, 0, 3), 0.5f));
    // A factor of 2 is clamped to 1 and gives the end vector.
    EXPECT_APPROX(Vector3(0, 0, 3), Slerp(Vector3::right(), Vector3(0, 0, 3), 2.0f));
    // Opposite vectors still turn through a right angle at the midpoint, keeping unit length.
    Vector3 half = Slerp(Vector3::right(), Vector3::left(), 0.5f);
    // Opposite vectors fix no single plane to turn in, so only the length and the right angle are
    // checked, not which way the turn went.
    EXPECT_NEAR(half.magnitude(), 1.0f, kTol);
    EXPECT_NEAR(Dot(half, Vector3::right()), 0.0f, kTol);
}

struct RotationCase {
    const char* name;
    Quaternion rotation;
    Vector3 input;
    Vector3 expected;
};

TEST(MathQuaternion, RotatesBasisVectorsByQuarterTurns) {
    // In the order cases the wrong order gives another vector. For Euler(90, 90, 0), pitch first
    // sends forward down and yaw leaves it there; yaw first would send it right, where pitch
    // leaves it. An axis needn't have unit length, and a zero axis gives the identity.
    const RotationCase cases[] = {
        {"yaw 90 forward", Quaternion::Euler(0, 90, 0), Vector3::forward(), Vector3::right()},
        {"yaw 90 right", Quaternion::Euler(0, 90, 0), Vector3::right(), Vector3::back()},
        {"yaw -90 forward", Quaternion::Euler(0, -90, 0), Vector3::forward(), Vector3::left()},
        {"pitch 90 forward", Quaternion::Euler(90, 0, 0), Vector3::forward(), Vector3::down()},
        {"pitch 90 up", Quaternion::Euler(90, 0, 0), Vector3::up(), Vector3::forward()},
        {"roll 90 right", Quaternion::Euler(0, 0, 90), Vector3::right(), Vector3::up()},
        {"roll 90 up", Quaternion::Euler(0, 0, 90), Vector3::up(), Vector3::left()},
        {"axis up 90", Quaternion::AngleAxis(90, Vector3::up()), Vector3::forward(), Vector3::right()},
        {"axis unnormalised", Quaternion::AngleAxis(90, Vector3(0, 5, 0)), Vector3::forward(),
         Vector3::right()},
        {"axis right 180", Quaternion::AngleAxis(180, Vector3::right()), Vector3::up(), Vector3::down()},
        {"half turn yaw", Quaternion::Euler(0, 180, 0), Vector3::forward(), Vector3::back()},
        // Order z, then x, then y: each case below would differ under another order.
        {"order x before y", Quaternion::Euler(90, 90, 0), Vector3::forward(), Vector3::down()},
        {"order z before y", Quaternion::Euler(0, 90, 90), Vector3::right(), Vector3::up()},
        {"order z before x", Quaternion::Euler(90, 0, 90), Vector3::right(), Vector3::forward()},
        {"identity", Quaternion::identity(), Vector3(1, 2, 3), Vector3(1, 2, 3)},
        {"zero axis is identity", Quaternion::AngleAxis(90, Vector3::zero()), Vector3(1, 2, 3),
         Vector3(1, 2, 3)},
    };
    for (const RotationCase& c : cases) {
        Vector3 actual = c.rotation * c.input;
        EXPECT_TRUE(Approximately(c.expected, actual, kTol)) << c.name << ": got " << actual;
    }
}

// The rightmost factor acts first, so this product rolls about forward, then pitches about right,
// then yaws about up. The angles include negative ones and ones beyond 180.
TEST(MathQuaternion, EulerIsYawTimesPitchTimesRoll) {
    const Vector3 angles[] = {{10, 20, 30}, {-45, 170, 80}, {300, 12, 250}};
    for (Vector3 e : angles) {
        Quaternion expected = Quaternion::AngleAxis(e.y, Vector3::up()) *
                              Quaternion::AngleAxis(e.x, Vector3::right()) *
                              Quaternion::AngleAxis(e.z, Vector3::forward());
        EXPECT_TRUE(Approximately(expected, Quaternion::Euler(e), kTol)) << e;
    }
}

TEST(MathQuaternion, EulerAnglesRoundTrip) {
    struct Case {
        Vector3 input;
        Vector3 expected;  // as eulerAngles() reports it, each in [0, 360)
    };
    // Negative input comes back a full turn higher, -10 as 350, and 720 as 0. A yaw of -1e-6 is
    // the hard row: 360 minus that rounds to 360 in float, which the half-open range excludes. For
    // a pitch of 120 the equivalent is 180 - 120 = 60.
    const Case cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{0, 0, 0}, {0, 0, 0}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{45, 200, 300}, {45, 200, 300}},
        {{80, 10, 350}, {80, 10, 350}},
        {{0, 720, 0}, {0, 0, 0}},
        {{0, -1e-6f, 0}, {0, 0, 0}},
        // Pitch beyond 90 is reported as the equivalent pitch below 90 with yaw and roll turned.
        {{120, 0, 0}, {60, 180, 180}},
    };
    for (const Case& c : cases) {
        Vector3 e = Quaternion::Euler(c.input).eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f) << c.input;
            EXPECT_LT(e[i], 360.0f) << c.input;
            // The comparison goes through DeltaAngle because 359.999 and 0 are almost the same
            // angle though their plain difference is nearly 360.
            EXPECT_NEAR(std::fabs(DeltaAngle(c.expected[i], e[i])), 0.0f, 0.01f) << c.input << " -> " << e;
        }
    }
}

// At a pitch of 90 or -90, yaw and roll turn about the same line, so many pairs of them describe
// one rotation. The angles therefore needn't match the input; the rotation rebuilt from them must.
// A pitch of 270 is the same case as -90.
TEST(MathQuaternion, EulerAnglesStraightUpOrDownStillRebuildTheRotation) {
    const Vector3 angles[] = {{90, 30, 0}, {-90, 45, 0}, {90, 10, 25}, {270, 100, 40}};
    for (Vector3 input : angles) {
        Quaternion q = Quaternion::Euler(input);
        Vector3 e = q.eulerAngles();
        EXPECT_TRUE(Approximately(q, Quaternion::Euler(e), 1e-3f)) << input << " -> " << e;
    }
}

TEST(MathQuaternion, LookRotationPointsForwardAndKeepsUp) {
    EXPECT_TRUE(Approximately(Quaternion::identity(), Quaternion::LookRotation(Vector3::forward())));
    EXPECT_TRUE(Approximately(Quaternion::Euler(0, 90, 0), Quaternion::LookRotation(Vector3::right())));
    EXPECT_TRUE(Approximately(Quaternion::Euler(0, 180, 0), Quaternion::LookRotation(Vector3::back())));
    // Looking straight up is parallel to the up vector, so another one is passed. A pitch of -90
    // sends forward to up and up to back, which matches the two arguments.
    EXPECT_TRUE(Approximately(Quaternion::Euler(-90, 0, 0),
                              Quaternion::LookRotation(Vector3::up(), Vector3::back())));

    // The directions have various lengths and none is vertical, so each has a well-defined upright
    // orientation.
    const Vector3 directions[] = {{1, 2, 3}, {-4, 0.5f, 1}, {0, -1, 0.2f}, {3, 0, -3}};
    for (Vector3 d : directions) {
        Quaternion q = Quaternion::LookRotation(d);
        EXPECT_TRUE(Approximately(d.normalized(), q * Vector3::forward(), kTol)) << d;
        // Up stays in the vertical plane through the view direction and on the upper side.
        Vector3 up = q * Vector3::up();
        // The cross product is the horizontal axis to the side of the view; an up vector at right
        // angles to it has no sideways tilt.
        EXPECT_NEAR(Dot(up, Cross(Vector3::up(), d).normalized()), 0.0f, kTol) << d;
        // The previous check would also pass upside down; this one rules that out.
        EXPECT_GT(up.y, 0.0f) << d;
        EXPECT_NEAR((q * Vector3::right()).y, 0.0f, kTol) << d;
    }
}

TEST(MathQuaternion, LookRotationDegenerateInputsStayRotations) {
    // With forward along up the roll is undetermined, so the test asks only for the right
    // direction and a unit quaternion.
    Quaternion alongUp = Quaternion::LookRotation(Vector3::up(), Vector3::up());
    EXPECT_TRUE(Approximately(Vector3::up(), alongUp * Vector3::forward(), kTol));
    EXPECT_NEAR(Dot(alongUp, alongUp), 1.0f, kTol);
    // A zero direction gives exactly the identity.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
}

TEST(MathQuaternion, SlerpFollowsTheShortArc) {
    Quaternion a = Quaternion::identity();
    Quaternion b = Quaternion::AngleAxis(90, Vector3::up());
    EXPECT_TRUE(Approximately(Quaternion::AngleAxis(45, Vector3::up()), Slerp(a, b, 0.5f), kTol));
    // A third of the 90 degree arc is 30 degrees. The factors 2 and -1 below are clamped to the
    // ends of the arc.
    EXPECT_TRUE(Approximately(Quaternion::AngleAxis(30, Vector3::up()), Slerp(a, b, 1.0f / 3.0f), kTol));
    EXPECT_TRUE(Approximately(b, Slerp(a, b, 2.0f), kTol));
    EXPECT_TRUE(Approximately(a, Slerp(a, b, -1.0f), kTol));
    // 350 degrees about up is 10 degrees the other way: the midpoint from 10 is 0, not 180.
    Quaternion mid =
        Slerp(Quaternion::AngleAxis(10, Vector3::up()), Quaternion::AngleAxis(350, Vector3::up()), 0.5f);
    EXPECT_TRUE(Approximately(Quaternion::identity(), mid, kTol)) << mid;
    // Nearly equal inputs take the linear path and still give a unit result.
    Quaternion close = Slerp(a, Quaternion::AngleAxis(0.01f, Vector3::right()), 0.5f);
    EXPECT_NEAR(Dot(close, close), 1.0f, kTol);
    EXPECT_NEAR(Angle(a, b), 90.0f, 1e-3f);
    // The last argument is the largest turn in degrees: 20 of the 90 are covered here, while 200
    // exceeds the whole arc and stops at b without overshoot.
    EXPECT_TRUE(Approximately(Quaternion::AngleAxis(20, Vector3::up()), RotateTowards(a, b, 20.0f), kTol));
    EXPECT_TRUE(Approximately(b, RotateTowards(a, b, 200.0f), kTol));
}

TEST(MathQuaternion, ProductInverseAndAngleAxis) {
    Quaternion yaw = Quaternion::AngleAxis(90, Vector3::up());
    Quaternion pitch = Quaternion::AngleAxis(90, Vector3::right());
    // The right-hand factor acts first.
    EXPECT_APPROX(Vector3::down(), (yaw * pitch) * Vector3::forward());
    // Here yaw acts first and sends forward to right, which is the pitch axis and so stays put. In
    // the other product pitch sends forward down, along the yaw axis.
    EXPECT_APPROX(Vector3::right(), (pitch * yaw) * Vector3::forward());

    Quaternion q = Quaternion::Euler(33, -71, 140);
    Vector3 v(1, -2, 5);
    EXPECT_TRUE(Approximately(Quaternion::identity(), q * q.inverse(), kTol));
    EXPECT_APPROX(v, q.inverse() * (q * v));
    // A rotation keeps length, here the root of 30.
    EXPECT_NEAR((q * v).magnitude(), v.magnitude(), 1e-4f);

    float angle = 0;
    Vector3 axis;
    // The angle is reported as positive, so -60 about forward comes back as 60 about back, the
    // same rotation.
    Quaternion::AngleAxis(-60, Vector3::forward()).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 60.0f, 1e-3f);
    EXPECT_APPROX(Vector3::back(), axis);

    EXPECT_APPROX(Vector3(0, 0, 1),
                  Quaternion::FromToRotation(Vector3::right(), Vector3::forward()) * Vector3::right());
    // Between opposite vectors any perpendicular axis would do, so only the rotated result is
    // checked.
    EXPECT_APPROX(Vector3::left(),
                  Quaternion::FromToRotation(Vector3::right(), Vector3::left()) * Vector3::right());
}

TEST(MathMatrix, TrsTransformsPointsAndVectors) {
    Matrix4x4 m = Matrix4x4::TRS(Vector3(10, 0, 0), Quaternion::Euler(0, 90, 0), Vector3(2, 2, 2));
    // Scale first, then rotate, then move.
    EXPECT_APPROX(Vector3(12, 0, 0), m.MultiplyPoint(Vector3::forward()));
    // Forward is scaled to length 2, turned to the right and moved by 10, giving x = 12. The two
    // point methods must agree on such a matrix; MultiplyVector leaves out the move and gives 2.
    EXPECT_APPROX(Vector3(12, 0, 0), m.MultiplyPoint3x4(Vector3::forward()));
    EXPECT_APPROX(Vector3(2, 0, 0), m.MultiplyVector(Vector3::forward()));
    EXPECT_APPROX(Vector3(10, 0, 0), m.GetPosition());

    Quaternion q = Quaternion::Euler(12, 34, 56);
    EXPECT_APPROX(q * Vector3(1, 2, 3), Matrix4x4::Rotate(q).MultiplyVector(Vector3(1, 2, 3)));
    // Read from the right: scale, then rotate, then translate, the order that TRS has to match.
    Matrix4x4 composed =
        Matrix4x4::Translate(Vector3(1, 2, 3)) * Matrix4x4::Rotate(q) * Matrix4x4::Scale(Vector3(4, 5, 6));
    EXPECT_TRUE(Approximately(composed, Matrix4x4::TRS(Vector3(1, 2, 3), q, Vector3(4, 5, 6)), kTol));
}

TEST(MathMatrix, TrsInverseUndoesTheTransform) {
    Vector3 position(3, -7, 11);
    Quaternion rotation = Quaternion::Euler(20, 130, -40);
    Vector3 scale(2, 0.5f, 4);
    Matrix4x4 m = Matrix4x4::TRS(position, rotation, scale);
    Matrix4x4 inv = m.inverse();
    // Both products are checked because a matrix inverse has to work from either side.
    EXPECT_TRUE(Approximately(Matrix4x4::identity(), m * inv, 1e-4f)) << m * inv;
    EXPECT_TRUE(Approximately(Matrix4x4::identity(), inv * m, 1e-4f)) << inv * m;
    // The inverse is scale^-1 * rotation^-1 * translation^-1.
    Matrix4x4 expected = Matrix4x4::Scale(Vector3(0.5f, 2, 0.25f)) * Matrix4x4::Rotate(rotation.inverse()) *
                         Matrix4x4::Translate(-position);
    EXPECT_TRUE(Approximately(expected, inv, 1e-4f)) << inv;
    EXPECT_APPROX(Vector3(1, 2, 3), inv.MultiplyPoint(m.MultiplyPoint(Vector3(1, 2, 3))));
    // The determinant is the product of the scales, 2 * 0.5 * 4 = 4; rotation and translation
    // don't change it.
    EXPECT_NEAR(m.determinant(), 4.0f, 1e-4f);
    // A zero scale flattens space and can't be undone. The result is the zero matrix, not an
    // error, so a caller has to detect this case itself.
    EXPECT_EQ(Matrix4x4::Scale(Vector3(1, 0, 1)).inverse(), Matrix4x4::zero());
    EXPECT_EQ(m.transpose().transpose(), m);
}

TEST(MathMatrix, PerspectiveMapsFrustumToClipCube) {
    // The view looks along -Z, so the near plane at z = -1 maps to depth -1 and the far plane at z
    // = -100 to 1. The edge check uses its own result as the expected z, so it covers x and y
    // only.
    Matrix4x4 p = Matrix4x4::Perspective(90.0f, 2.0f, 1.0f, 100.0f);
    EXPECT_NEAR(p.MultiplyPoint(Vector3(0, 0, -1)).z, -1.0f, kTol);
    EXPECT_NEAR(p.MultiplyPoint(Vector3(0, 0, -100)).z, 1.0f, 1e-4f);
    // At 90 degrees the top edge at distance 5 is y = 5; with aspect 2 the right edge is x = 10.
    EXPECT_APPROX(Vector3(1, 1, p.MultiplyPoint(Vector3(10, 5, -5)).z), p.MultiplyPoint(Vector3(10, 5, -5)));
    // Clip w holds the distance in front of the viewer, 5 for z = -5; dividing by it is what makes
    // far things smaller.
    Vector4 clip = p * Vector4(0, 0, -5, 1);
    EXPECT_FLOAT_EQ(clip.w, 5.0f);

    // The box spans 0 to 200 and 0 to 100, with near and far as distances along -Z, so its
    // opposite corners land on (-1, -1, -1) and (1, 1, 1).
    Matrix4x4 o = Matrix4x4::Ortho(0, 200, 0, 100, 0.5f, 10);
    EXPECT_APPROX(Vector3(-1, -1, -1), o.MultiplyPoint(Vector3(0, 0, -0.5f)));
    EXPECT_APPROX(Vector3(1, 1, 1), o.MultiplyPoint(Vector3(200, 100, -10)));
}

TEST(MathRect, EdgesCentreAndContainment) {
    // Position then size: the far corner is (1 + 4, 2 + 6) = (5, 8).
    Rect r(1, 2, 4, 6);
    EXPECT_EQ(r.min(), Vector2(1, 2));
    EXPECT_EQ(r.max(), Vector2(5, 8));
    EXPECT_EQ(r.center(), Vector2(3, 5));
    EXPECT_TRUE(r.Contains(Vector2(1, 2)));
    EXPECT_TRUE(r.Contains(Vector2(4.9f, 7.9f)));
    // The far edge is outside while the near edge is inside, so rectangles laid side by side don't
    // share points.
    EXPECT_FALSE(r.Contains(Vector2(5, 5)));
    EXPECT_FALSE(r.Contains(Vector2(0.9f, 5)));
    // Negative sizes start from the far corner; min, max and Contains must still see the same area
    // as r.
    Rect flipped(5, 8, -4, -6);
    EXPECT_EQ(flipped.min(), Vector2(1, 2));
    EXPECT_EQ(flipped.max(), Vector2(5, 8));
    EXPECT_TRUE(flipped.Contains(Vector2(3, 3)));
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 5, 8), r);
    EXPECT_TRUE(r.Overlaps(Rect(4, 7, 10, 10)));
    // This one begins at x = 5, where r ends: touching edges don't count as overlap.
    EXPECT_FALSE(r.Overlaps(Rect(5, 2, 1, 1)));
}

TEST(MathColor, ConstantsAndBlending) {
    EXPECT_EQ(Color::white(), Color(1, 1, 1, 1));
    EXPECT_EQ(Color::clear().a, 0.0f);
    EXPECT_EQ(Color::yellow(), Color(1, 1, 0, 1));
    EXPECT_EQ(Color::gray(), Color(0.5f, 0.5f, 0.5f, 1));
    // Each channel blends on its own, and alpha stays 1 because both ends have it. The factor 7
    // below is clamped to 1.
    EXPECT_TRUE(Approximately(Color(0.5f, 0, 0.5f, 1), Lerp(Color::red(), Color::blue(), 0.5f)));
    EXPECT_EQ(Lerp(Color::red(), Color::blue(), 7.0f), Color::blue());
    // Multiplication is per channel, so white leaves the other colour as it is.
    EXPECT_EQ(Color::white() * Color::green(), Color::green());
    EXPECT_NEAR(Color::white().grayscale(), 1.0f, kTol);
}

}  // namespace
}  // namespace engine
