/*
 * Checks the line segments that a debug circle leaves in the engine's shared line list: their
 * corners, colour, duration and depth test. The list and the drawing colour outlive a single test,
 * so the fixture clears the one around each test and puts the other back to black afterwards.
 */
#include "game/core/DebugUtils.h"

#include <gtest/gtest.h>

#include "engine/debug/DebugLines.h"

namespace game {
namespace {

using engine::Vector3;

class DrawCircle : public ::testing::Test {
protected:
    void SetUp() override { engine::DebugLines::Clear(); }
    void TearDown() override {
        engine::DebugLines::Clear();
        DebugUtils::m_Color(engine::Color::black());
    }
};

// Compares with a tolerance, as points on a circle are subject to rounding.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST_F(DrawCircle, FourSegmentsMakeASquareFromPlusZTowardsPlusX) {
    EXPECT_EQ(DebugUtils::m_Color(), (engine::Color{0, 0, 0, 1}));
    const engine::Color orange{1.0f, 0.5f, 0.0f, 1.0f};
    DebugUtils::m_Color(orange);
    const Vector3 pos{10, 2, -3};
    DebugUtils::DrawCircle(pos, 2.0f, 1.5f, 4);

    const auto lines = engine::DebugLines::Lines();
    ASSERT_EQ(lines.size(), 4u);
    // With radius 2 around (10, 2, -3), the first corner is at z = -3 + 2 = -1 and the next at x =
    // 10 + 2 = 12; the fifth repeats the first to close the ring.
    const Vector3 corners[] = {{10, 2, -1}, {12, 2, -3}, {10, 2, -5}, {8, 2, -3}, {10, 2, -1}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ExpectNear(lines[i].start, corners[i]);
        ExpectNear(lines[i].end, corners[i + 1]);
        EXPECT_EQ(lines[i].color, orange);
        EXPECT_FLOAT_EQ(lines[i].duration, 1.5f);
        EXPECT_TRUE(lines[i].depthTest);
    }
}

TEST_F(DrawCircle, NoSegmentsDrawNothing) {
    DebugUtils::DrawCircle({0, 0, 0}, 1.0f, 1.0f, 0);
    DebugUtils::DrawCircle({0, 0, 0}, 1.0f, 1.0f, -3);
    EXPECT_TRUE(engine::DebugLines::Lines().empty());
}

}  // namespace
}  // namespace game
