#include "game/race/RaceRules.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace game {
namespace {

TEST(RaceRulesTest, RewardFallsWithThePlaceAndRisesWithTheLevel) {
    struct Case {
        int award;
        float multiplier;
        int carLevel, place, reward;
    };
    const Case cases[] = {
        {500, 30.0f, 0, 1, 530},         {500, 30.0f, 0, 2, 280},
        {500, 30.0f, 0, 3, 197},  // 196.67
        {500, 30.0f, 0, 4, 155},         {500, 30.0f, 10, 1, 830},
        {500, 30.0f, 0, 8, 92},           // 92.5 goes to the even neighbour
        {500, 30.0f, 1, 8, 122},          // 122.5 likewise
        {500, 31.0f, 0, 8, 94},           // 93.5 goes up to 94
        {500, 5000.0f, 0, 1, 1500},       // the multiplier is limited to 1000
        {500, 1000.0f, 20, 1, 10500},     // the level part 21000 is limited to 10000
        {500, -10.0f, 3, 2, 250},         // a negative multiplier counts as 0
        {500, 30.0f, INT_MAX, 1, 10500},  // the top level does not overflow
        {INT_MAX, 30.0f, 0, 1, INT_MAX},  // nor the largest award
        {500, std::nanf(""), 0, 1, 500},  // a multiplier that is not a number counts as 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RaceRules::Reward(c.award, c.multiplier, c.carLevel, c.place), c.reward)
            << c.award << " / " << c.place << " + " << c.multiplier << " x " << c.carLevel + 1;
    }
}

TEST(RaceRulesTest, TheAdAddsWhatMakesTheRewardItsMultiple) {
    EXPECT_EQ(RaceRules::AdBonus(350, 5), 1400);  // 350 paid at game over + 1400 = 1750
    EXPECT_EQ(RaceRules::AdBonus(0, 5), 0);
    EXPECT_EQ(RaceRules::AdBonus(INT_MAX, 5), INT_MAX);
    EXPECT_EQ(RaceRules::AdBonus(350, 1), 0);
}

TEST(RaceRulesTest, FinishPictureKeepsItsAspectWithinTwoThousandPixels) {
    struct Case {
        int width, height, pictureWidth, pictureHeight;
    };
    const Case cases[] = {
        {4096, 1536, 2048, 768},  {1080, 2400, 921, 2048},  {1920, 1080, 1920, 1080},
        {2048, 2048, 2048, 2048}, {8192, 8192, 2048, 2048}, {3000, 6000, 1024, 2048},
    };
    for (const Case& c : cases) {
        const auto [w, h] = RaceRules::FinishPictureSize(c.width, c.height);
        EXPECT_EQ(w, c.pictureWidth) << c.width << "x" << c.height;
        EXPECT_EQ(h, c.pictureHeight) << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace game
