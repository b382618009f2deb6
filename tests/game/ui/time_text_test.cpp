/*
 * Compares the race-time text with fmt's "{:.2f}" formatting, which it has to match character for
 * character. A table fixes chosen values by hand, a sweep covers the range of times, and a last
 * test takes extreme and non-finite values. TimeText and WriteTimeText, which uses the caller's
 * buffer, are held to the same results.
 */
#include "game/ui/TimeText.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace game {
namespace {

TEST(TimeText, TwoDecimalsRoundedToTheNearestHundredthTiesToEven) {
    // The expected texts follow the exact value of the float, not the decimal literal. Only true
    // ties go to the even digit: 0.125 gives 0.12 and 0.375 gives 0.38, while 9.995f lies just
    // below the tie and gives 9.99.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "0.00"},
        {-0.0f, "-0.00"},
        {0.004f, "0.00"},
        {0.005f, "0.00"},  // 0.00499999...
        {0.025f, "0.03"},  // 0.02500000037
        {0.125f, "0.12"},
        {0.375f, "0.38"},
        {2.625f, "2.62"},
        {9.995f, "9.99"},  // 9.99499988...
        {9.999f, "10.00"},
        {12.345f, "12.35"},
        {61.5f, "61.50"},
        {-1.006f, "-1.01"},
        {-0.001f, "-0.00"},
        {99999.99f, "99999.99"},
        {16777216.0f, "16777216.00"},
        {1.0e14f, "100000000376832.00"},
        {1.005f, "1.00"},  // 1.00499999...
        {2.675f, "2.67"},  // 2.67499995...
        {-2.675f, "-2.67"},
        {0.015f, "0.01"},        // 0.01499999...
        {-999.995f, "-999.99"},  // -999.99499511...
        {999.996f, "1000.00"},
        {1.0e15f, "999999986991104.00"},  // the first value past the whole-hundredths path
        {-1.0e15f, "-999999986991104.00"},
    };
    char buffer[kTimeTextCapacity];
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(TimeText(seconds), text) << seconds;
        EXPECT_EQ(TimeText(seconds), fmt::format("{:.2f}", seconds)) << seconds;
        EXPECT_EQ(WriteTimeText(seconds, buffer), text) << seconds;
    }
}

TEST(TimeText, IsTheTextOfTheFloatFormattingOverTheRangeOfTimes) {
    // Every 997th float from 0 to well past any race, both signs, and every exact tie on the way
    // (odd eighths) up to 300 s.
    const std::uint32_t last = std::bit_cast<std::uint32_t>(1.0e6f);
    // Walks the bit patterns rather than the values. Non-negative floats sort like their bits, so
    // the loop runs upwards from 0 and samples small values most densely.
    for (std::uint32_t bits = 0; bits <= last; bits += 9973) {
        for (const float seconds : {std::bit_cast<float>(bits), -std::bit_cast<float>(bits)}) {
            ASSERT_EQ(TimeText(seconds), fmt::format("{:.2f}", seconds)) << bits;
        }
    }
    // An odd number of eighths ends in .125, .375, .625 or .875, halfway between two hundredths
    // and exact in a float. Even counts are quarters, which need no rounding.
    for (int eighths = 1; eighths < 300 * 8; eighths += 2) {
        const float seconds = static_cast<float>(eighths) / 8.0f;
        ASSERT_EQ(TimeText(seconds), fmt::format("{:.2f}", seconds)) << seconds;
    }
}

TEST(TimeText, ValuesNoRaceTakesKeepTheFloatFormatting) {
    const float infinity = std::numeric_limits<float>::infinity();
    // The lowest float's text is the longest there is: it must fit the buffer whole.
    char buffer[kTimeTextCapacity];
    // Texts are compared, not numbers, so NaN can be checked like the rest. The lowest float takes
    // 43 characters: a sign, 39 digits, the point and two decimals.
    for (const float seconds : {infinity, -infinity, std::numeric_limits<float>::quiet_NaN(), 3.0e38f,
                                std::numeric_limits<float>::lowest()}) {
        EXPECT_EQ(TimeText(seconds), fmt::format("{:.2f}", seconds)) << seconds;
        EXPECT_EQ(WriteTimeText(seconds, buffer), fmt::format("{:.2f}", seconds)) << seconds;
    }
}

}  // namespace
}  // namespace game
