#include "game/util/LerpUtils.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

TEST(LerpUtilsTest, EndPointsAndOneFrame) {
    EXPECT_FLOAT_EQ(LerpUtils::SmoothLerp(2.0f, 8.0f, 30.0f, 0.0f), 2.0f);
    EXPECT_FLOAT_EQ(LerpUtils::SmoothLerp(2.0f, 8.0f, 60.0f, 0.01f), 8.0f);
    EXPECT_FLOAT_EQ(LerpUtils::SmoothLerp(2.0f, 8.0f, 0.0f, 5.0f), 2.0f);
    // One sixtieth of a second covers r / 60 of the way.
    EXPECT_NEAR(LerpUtils::SmoothLerp(0.0f, 1.0f, 6.0f, 1.0f / 60.0f), 0.1f, 1e-6f);
    // r above 60 behaves as 60, a negative r does not move.
    EXPECT_FLOAT_EQ(LerpUtils::SmoothLerp(0.0f, 1.0f, 90.0f, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(LerpUtils::SmoothLerp(0.0f, 1.0f, -5.0f, 0.5f), 0.0f);
}

TEST(LerpUtilsTest, SameResultAtAnyFrameRate) {
    // Two frames of 1/120 s land where one frame of 1/60 s does.
    float twoSteps = 0.0f;
    for (int i = 0; i < 2; ++i) {
        twoSteps = LerpUtils::SmoothLerp(twoSteps, 10.0f, 12.0f, 1.0f / 120.0f);
    }
    EXPECT_NEAR(twoSteps, LerpUtils::SmoothLerp(0.0f, 10.0f, 12.0f, 1.0f / 60.0f), 1e-5f);
}

TEST(LerpUtilsTest, VectorAndRotationOverloadsUseTheSameFraction) {
    const float t = LerpUtils::SmoothFactor(6.0f, 1.0f / 60.0f);
    const Vector2 v2 = LerpUtils::SmoothLerp(Vector2(0, 0), Vector2(10, -10), 6.0f, 1.0f / 60.0f);
    EXPECT_NEAR(v2.x, 10.0f * t, 1e-5f);
    EXPECT_NEAR(v2.y, -10.0f * t, 1e-5f);
    const Vector3 v3 = LerpUtils::SmoothLerp(Vector3(1, 2, 3), Vector3(1, 2, 13), 6.0f, 1.0f / 60.0f);
    EXPECT_NEAR(v3.z, 3.0f + 10.0f * t, 1e-5f);
    const Quaternion from = Quaternion::identity();
    const Quaternion to = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(engine::Approximately(LerpUtils::SmoothLerp(from, to, 60.0f, 0.1f), to));
    EXPECT_TRUE(engine::Approximately(LerpUtils::SmoothLerp(from, to, 30.0f, 0.0f), from));
    EXPECT_TRUE(engine::Approximately(LerpUtils::SmoothLerp(from, to, 6.0f, 1.0f / 60.0f),
                                      engine::Lerp(from, to, t)));
}

}  // namespace
}  // namespace game
