#include "game/util/LerpUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace game {
namespace {

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

TEST(LerpUtilsTest, EndPointsAndOneFrame) {
    EXPECT_FLOAT_EQ(LerpUtils::SmoothLerp(2.0f, 8.0f, 30.0f, 0.0f), 2.0f);
    EXPECT_FLOAT_EQ(LerpUtils::SmoothLerp(2.0f, 8.0f, 60.0f, 0.01f), 8.0f);
    EXPECT_FLOAT_EQ(LerpUtils::SmoothLerp(2.0f, 8.0f, 0.0f, 5.0f), 2.0f);
    // One sixtieth of a second covers r / 60 of the way; n sixtieths leave (1 - r / 60)^n of it.
    EXPECT_NEAR(LerpUtils::SmoothLerp(0.0f, 1.0f, 6.0f, 1.0f / 60.0f), 0.1f, 1e-6f);
    EXPECT_NEAR(LerpUtils::SmoothLerp(0.0f, 8.0f, 30.0f, 2.0f / 60.0f), 6.0f, 1e-5f);         // 1 - 0.5^2
    EXPECT_NEAR(LerpUtils::SmoothLerp(10.0f, 20.0f, 12.0f, 0.25f), 19.6481563f, 1e-4f);       // 1 - 0.8^15
    EXPECT_NEAR(LerpUtils::SmoothLerp(5.0f, 1.0f, 15.0f, 1.0f / 120.0f), 4.4641016f, 1e-5f);  // 1 - 0.75^0.5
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
    EXPECT_NEAR(twoSteps, 2.0f, 1e-5f);  // 12 / 60 of the way
}

TEST(LerpUtilsTest, OneSixtiethOfASecondGivesThePowersBits) {
    // The fixed frame takes a shortcut past pow; it must not move a race by a single bit. Gauge
    // values cubed, as the drive model passes them, and r across and beyond 0...60.
    const float dt = 1.0f / 60.0f;
    std::vector<float> rates;
    for (int i = 0; i <= 1000; ++i) {
        const float value = static_cast<float>(i) / 1000.0f;
        rates.push_back(value * value * value);
    }
    for (float r = -7.5f; r < 75.0f; r += 0.1337f) {
        rates.push_back(r);
    }
    // Read back through a volatile, so the compiler cannot fold pow(x, 1) away and the library's
    // pow is what is compared.
    volatile float frames = 60.0f * dt;
    for (const float r : rates) {
        const float expected = 1.0f - std::pow(std::max(0.0f, 1.0f - r / 60.0f), static_cast<float>(frames));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(LerpUtils::SmoothFactor(r, dt)),
                  std::bit_cast<std::uint32_t>(expected))
            << r;
    }
}

// r = 6 over one sixtieth of a second: a tenth of the way for every overload.
TEST(LerpUtilsTest, VectorAndRotationOverloadsUseTheSameFraction) {
    const Vector2 v2 = LerpUtils::SmoothLerp(Vector2(0, 0), Vector2(10, -10), 6.0f, 1.0f / 60.0f);
    EXPECT_NEAR(v2.x, 1.0f, 1e-5f);
    EXPECT_NEAR(v2.y, -1.0f, 1e-5f);
    const Vector3 v3 = LerpUtils::SmoothLerp(Vector3(1, 2, 3), Vector3(1, 2, 13), 6.0f, 1.0f / 60.0f);
    EXPECT_NEAR(v3.x, 1.0f, 1e-5f);
    EXPECT_NEAR(v3.y, 2.0f, 1e-5f);
    EXPECT_NEAR(v3.z, 4.0f, 1e-5f);
    const Quaternion from = Quaternion::identity();
    const Quaternion to = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(engine::Approximately(LerpUtils::SmoothLerp(from, to, 60.0f, 0.1f), to));
    EXPECT_TRUE(engine::Approximately(LerpUtils::SmoothLerp(from, to, 30.0f, 0.0f), from));
    // A tenth of the way from (0, 0, 0, 1) to (0, s, 0, s), s = sqrt(1/2), normalised:
    // (0, 0.0707107, 0, 0.9707107) / 0.9732827 = (0, 0.0726517, 0, 0.9973574), 8.33 degrees about y.
    const Quaternion tenth = LerpUtils::SmoothLerp(from, to, 6.0f, 1.0f / 60.0f);
    EXPECT_TRUE(engine::Approximately(tenth, Quaternion(0.0f, 0.0726517f, 0.0f, 0.9973574f), 1e-5f));
}

}  // namespace
}  // namespace game
