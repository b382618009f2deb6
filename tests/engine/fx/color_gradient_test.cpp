/*
 * Checks that a colour gradient sorts the keys it is given, blends linearly between the two around
 * a time, and holds the first or last key's colour outside them. One table of times and expected
 * colours goes through a shared per-channel comparison; the calls after it cover NaN, an empty
 * gradient and a single key.
 */
#include "engine/fx/ColorGradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

void ExpectColor(Color actual, Color expected, float t) {
    EXPECT_NEAR(actual.r, expected.r, 1e-6f) << "at " << t;
    EXPECT_NEAR(actual.g, expected.g, 1e-6f) << "at " << t;
    EXPECT_NEAR(actual.b, expected.b, 1e-6f) << "at " << t;
    EXPECT_NEAR(actual.a, expected.a, 1e-6f) << "at " << t;
}

TEST(ColorGradientTest, EachAgeFallsBetweenItsTwoKeysAndTheEndsHoldOutside) {
    // Given out of order, with two keys at 0.6: the colour steps there.
    const ColorGradient gradient({{1.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
                                  {0.2f, {1.0f, 0.0f, 0.0f, 1.0f}},
                                  {0.6f, {0.0f, 1.0f, 0.0f, 1.0f}},
                                  {0.6f, {0.0f, 0.0f, 1.0f, 1.0f}},
                                  {0.4f, {1.0f, 1.0f, 0.0f, 1.0f}}});
    const struct {
        float t;
        Color color;
    } cases[] = {
        {-1.0f, {1.0f, 0.0f, 0.0f, 1.0f}}, {0.2f, {1.0f, 0.0f, 0.0f, 1.0f}}, {0.3f, {1.0f, 0.5f, 0.0f, 1.0f}},
        {0.4f, {1.0f, 1.0f, 0.0f, 1.0f}},  {0.5f, {0.5f, 1.0f, 0.0f, 1.0f}}, {0.6f, {0.0f, 0.0f, 1.0f, 1.0f}},
        {0.8f, {0.0f, 0.0f, 0.5f, 0.5f}},  {1.0f, {0.0f, 0.0f, 0.0f, 0.0f}}, {7.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        ExpectColor(gradient.Evaluate(c.t), c.color, c.t);
    }
    // NaN has no place among the keys, yet it must still give a real colour, that of the first
    // key. The 0.0f here only labels a failure.
    ExpectColor(gradient.Evaluate(std::numeric_limits<float>::quiet_NaN()), {1.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
    ExpectColor(ColorGradient().Evaluate(0.5f), Color::white(), 0.5f);
    ExpectColor(ColorGradient({{0.5f, {0.1f, 0.2f, 0.3f, 0.4f}}}).Evaluate(0.9f), {0.1f, 0.2f, 0.3f, 0.4f},
                0.9f);
}

}  // namespace
}  // namespace engine
