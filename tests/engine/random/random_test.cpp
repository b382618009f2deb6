/*
 * Checks the static Random source: replay from a seed, exact values, bounds and reseeding. Its
 * state is shared, so tests that compare or bound drawn values seed it first. Exact results are
 * checked against a separate RandomGenerator stepped by hand, which ties the order and the number
 * of generator outputs to each mapping.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "engine/random/Random.h"

namespace engine {
namespace {

// Seeds the shared source itself, so two calls with one seed start from the same state whatever
// was drawn before.
std::vector<float> Draws(uint64_t seed, int count) {
    Random::Seed(seed);
    std::vector<float> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(Random::Value());
        values.push_back(Random::Range(-5.0f, 5.0f));
        values.push_back(static_cast<float>(Random::Range(0, 1000)));
    }
    return values;
}

TEST(Random, SameSeedReplaysTheSameSequence) {
    EXPECT_EQ(Draws(42, 100), Draws(42, 100));
    EXPECT_NE(Draws(42, 100), Draws(43, 100));
    EXPECT_TRUE(Random::IsSeeded());
}

TEST(Random, SequenceIsFixedAcrossPlatforms) {
    // The generator's 10000th output for the default seed is fixed by the C++ standard.
    Random::Seed(5489u);
    RandomGenerator& generator = Random::Engine();
    // Skipping 9999 outputs makes the next call return the 10000th.
    generator.discard(9999);
    EXPECT_EQ(generator(), 9981545732273789042ull);

    // The mappings are ours, so their results for a seed are pinned here too.
    Random::Seed(2024);
    const float value = Random::Value();
    const float range = Random::Range(10.0f, 20.0f);
    const int integer = Random::Range(0, 100);
    // Stepped in the same order as the calls above: each of the three draws must consume exactly
    // one output, or the later comparisons shift.
    RandomGenerator reference(2024);
    EXPECT_EQ(value, UnitFloatFromBits(reference()));
    const float t = UnitFloatFromBits(reference());
    // Compared exactly, so the formula must keep this form; an algebraically equal one may round
    // differently.
    EXPECT_EQ(range, 10.0f * (1.0f - t) + 20.0f * t);
    EXPECT_EQ(integer, static_cast<int>(reference() % 100));
}

TEST(Random, UnitFloatReachesBothEnds) {
    EXPECT_EQ(UnitFloatFromBits(0), 0.0f);
    EXPECT_EQ(UnitFloatFromBits(UINT64_MAX), 1.0f);
    // The top 24 bits of this value are 2^23 = 8388608, divided by the largest 24-bit number,
    // 16777215.
    EXPECT_EQ(UnitFloatFromBits(uint64_t{1} << 63), 8388608.0f / 16777215.0f);
    // Low bits do not matter: only the top 24 are used.
    EXPECT_EQ(UnitFloatFromBits((uint64_t{1} << 40) - 1), 0.0f);
}

TEST(Random, RangesStayInBounds) {
    Random::Seed(7);
    std::vector<int> hits(5, 0);
    for (int i = 0; i < 5000; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        const float f = Random::Range(-2.5f, 3.5f);
        ASSERT_GE(f, -2.5f);
        ASSERT_LE(f, 3.5f);
        const float reversed = Random::Range(3.0f, 1.0f);
        ASSERT_GE(reversed, 1.0f);
        ASSERT_LE(reversed, 3.0f);
        const int n = Random::Range(10, 15);
        ASSERT_GE(n, 10);
        ASSERT_LT(n, 15);
        ++hits[static_cast<size_t>(n - 10)];
        // The width of this range, 2^32 - 1, does not fit an int, so the mapping must compute it
        // in a wider or unsigned type.
        const int wide = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(wide, INT_MAX);
    }
    for (int count : hits) {
        EXPECT_GT(count, 800);  // about 1000 each; a value never drawn would mean a broken mapping
    }
}

TEST(Random, EmptyIntegerRangeGivesMin) {
    Random::Seed(1);
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    // Not empty but one value wide: the maximum is excluded, so only -3 remains.
    EXPECT_EQ(Random::Range(-3, -2), -3);
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}

TEST(Random, ClockSeedingForgetsTheExplicitSeed) {
    Random::Seed(9);
    ASSERT_TRUE(Random::IsSeeded());
    Random::SeedFromClock();
    EXPECT_FALSE(Random::IsSeeded());
    const float v = Random::Value();
    EXPECT_GE(v, 0.0f);
    EXPECT_LE(v, 1.0f);
}

}  // namespace
}  // namespace engine
