/*
 * Checks that saturating int addition, subtraction and multiplication clamp to INT_MIN or INT_MAX
 * instead of overflowing, one table row per case.
 */
#include "game/util/IntMath.h"

#include <gtest/gtest.h>

#include <climits>

namespace game::int_math {
namespace {

TEST(IntMathTest, SaturatingArithmeticStopsAtTheEndsOfTheRange) {
    struct Case {
        char op;
        int a, b, expected;
    };
    const Case cases[] = {
        {'+', 1, 2, 3},
        {'+', INT_MAX, 1, INT_MAX},
        {'+', INT_MAX - 1, 1, INT_MAX},
        {'+', INT_MIN, -1, INT_MIN},
        {'-', 0, INT_MIN, INT_MAX},
        {'-', INT_MIN, 1, INT_MIN},
        {'-', 5, 7, -2},
        {'*', 350, 4, 1400},
        {'*', INT_MAX, 4, INT_MAX},
        {'*', INT_MIN, -1, INT_MAX},
        {'*', INT_MAX, -2, INT_MIN},
    };
    for (const Case& c : cases) {
        // An op other than '+' or '-' falls through to multiplication, so a new operator needs its
        // own branch here as well as a row.
        const int got = c.op == '+'   ? SaturatingAdd(c.a, c.b)
                        : c.op == '-' ? SaturatingSub(c.a, c.b)
                                      : SaturatingMul(c.a, c.b);
        EXPECT_EQ(got, c.expected) << c.a << ' ' << c.op << ' ' << c.b;
    }
}

}  // namespace
}  // namespace game::int_math
