/*
 * Checks how CarEngineByLevel blends a low and a high set of engine settings by three levels,
 * passed in the order engine, speed, nitro. Low() and High() supply the two ends, and High()
 * starts from Low(), so a field it does not set is equal in both. The engine level moves the gear
 * accelerations, the speed level the gear powers and both drags, and the nitro level the nitro
 * strength.
 */
#include "game/race/CarEngineByLevel.h"

#include <gtest/gtest.h>

namespace game {
namespace {

CarEngineSettings Low() {
    CarEngineSettings s;
    s.m_gearPowerScale = 1.0f;
    s.m_gearPower = {2.0f, 4.0f};
    s.m_gearAccelationScale = 1.0f;
    s.m_gearAcceleration = {1.0f, 2.0f};
    s.m_drag = 0.1f;
    s.m_sqrDrag = 0.01f;
    s.m_nitroScaleAcceleration = 1.0f;
    s.m_nitroAdditionalSpeed = 1.0f;
    return s;
}

CarEngineSettings High() {
    CarEngineSettings s = Low();
    s.m_gearPowerScale = 2.0f;
    s.m_gearPower = {4.0f, 8.0f};
    s.m_gearAccelationScale = 3.0f;
    s.m_gearAcceleration = {2.0f, 4.0f};
    s.m_drag = 0.2f;
    s.m_sqrDrag = 0.03f;
    s.m_nitroScaleAcceleration = 2.0f;
    s.m_nitroAdditionalSpeed = 3.0f;
    s.m_nitroNiceRange = 0.75f;
    s.m_nitroExcellentValue = 0.955f;
    return s;
}

TEST(CarEngineByLevelTest, EachLevelMovesItsOwnParameters) {
    // engine 0.5, speed 0.25, nitro 1
    const CarEngineByLevel p(Low(), High(), 0.5f, 0.25f, 1.0f);
    const float powerScale = 1.25f;  // 1 -> 2 at 0.25
    EXPECT_FLOAT_EQ(p.m_gearPower()[0], powerScale * 2.5f);
    EXPECT_FLOAT_EQ(p.m_gearPower()[1], powerScale * 5.0f);
    EXPECT_FLOAT_EQ(p.m_gearAcceleration()[0], 2.0f * 1.5f);  // scale 1 -> 3 at 0.5
    EXPECT_FLOAT_EQ(p.m_gearAcceleration()[1], 2.0f * 3.0f);
    EXPECT_FLOAT_EQ(p.m_drag(), 0.125f);
    EXPECT_FLOAT_EQ(p.m_sqrDrag(), 0.015f);
    EXPECT_FLOAT_EQ(p.m_nitroScaleAcceleration(), 2.0f);
    EXPECT_FLOAT_EQ(p.m_nitroAdditionalSpeed(), powerScale * 3.0f);  // nitro traction follows the speed scale
    EXPECT_FLOAT_EQ(p.m_nitroNiceRange(), 0.75f);
    EXPECT_FLOAT_EQ(p.m_nitroCoolRange(), 0.875f);
    EXPECT_FLOAT_EQ(p.m_nitroExcellentValue(), 0.955f);
}

// At level 2 the power scale runs 1 -> 2 -> 3 and the second power 4 -> 8 -> 12, while drag stops
// at the high value of 0.2.
TEST(CarEngineByLevelTest, LevelsAboveOneExtrapolateStrengthButNotDragOrBands) {
    const CarEngineByLevel p(Low(), High(), 2.0f, 2.0f, 2.0f);
    EXPECT_FLOAT_EQ(p.m_gearPower()[1], 3.0f * 12.0f);
    EXPECT_FLOAT_EQ(p.m_gearAcceleration()[0], 5.0f * 3.0f);
    EXPECT_FLOAT_EQ(p.m_nitroScaleAcceleration(), 3.0f);
    EXPECT_FLOAT_EQ(p.m_drag(), 0.2f);
    EXPECT_FLOAT_EQ(p.m_nitroNiceRange(), 0.75f);
    EXPECT_FLOAT_EQ(p.m_nitroExcellentValue(), 0.955f);
}

// The result takes the low table's length in both directions: two powers although the high table
// has one, and one acceleration although the high table has two.
TEST(CarEngineByLevelTest, UnequalTablesKeepTheirOwnLengths) {
    CarEngineSettings low = Low();
    low.m_gearAcceleration = {1.0f};
    CarEngineSettings high = High();
    high.m_gearPower = {4.0f};  // shorter than the low table: the low entry stands in
    const CarEngineByLevel p(low, high, 1.0f, 1.0f, 0.0f);
    ASSERT_EQ(p.m_gearPower().size(), 2u);
    EXPECT_FLOAT_EQ(p.m_gearPower()[0], 2.0f * 4.0f);
    EXPECT_FLOAT_EQ(p.m_gearPower()[1], 2.0f * 4.0f);
    EXPECT_EQ(p.m_gearAcceleration().size(), 1u);
}

}  // namespace
}  // namespace game
