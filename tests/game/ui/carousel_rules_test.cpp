#include "game/ui/CarouselRules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

TEST(CarouselRules, TheStopEntryFollowsTheMotionAndTheNearestAtRest) {
    struct Case {
        float position;
        float speed;
        int expected;
    };
    // Entries 10 apart at x = 0, -10, -20, -30 (four entries).
    const Case cases[] = {
        {-14.0f, -3.0f, 2},  // moving towards higher indices: the next one, not the nearest
        {-14.0f, 3.0f, 1},   // moving back
        {-14.0f, 0.0f, 1},   // at rest: the nearest
        {-16.0f, 0.0f, 2},   {-15.0f, 0.0f, 2},                      // an exact half goes to the even index
        {-25.0f, 0.005f, 2},                                         // slower than 0.01 counts as resting
        {-5.0f, 0.0f, 0},    {-35.0f, 0.0f, 3}, {-99.0f, -1.0f, 3},  // limited to the entries
        {12.0f, 1.0f, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CarouselRules::FindNearCar(c.position, c.speed, 10.0f, 4), c.expected)
            << c.position << " at " << c.speed;
    }
    EXPECT_EQ(CarouselRules::FindNearCar(-5.0f, 0.0f, 10.0f, 0), -1);
}

TEST(CarouselRules, TheStartSpeedBringsTheCarouselToRestOnTheEntry) {
    // A jump of one entry with step 10: drag 1.25 starts at 5 (the swipe sound's threshold), drag 1 at
    // sqrt(20).
    EXPECT_FLOAT_EQ(CarouselRules::SpeedToStopAfter(10.0f, 1.25f), 5.0f);
    EXPECT_NEAR(CarouselRules::SpeedToStopAfter(10.0f, 1.0f), 4.4721f, 1e-4f);
    EXPECT_FLOAT_EQ(CarouselRules::SpeedToStopAfter(-10.0f, 1.25f), -5.0f);
    EXPECT_FLOAT_EQ(CarouselRules::SpeedToStopAfter(0.0f, 1.25f), 0.0f);
    // Decelerating frame by frame from that speed covers the distance and stops.
    float x = 0.0f;
    float speed = CarouselRules::SpeedToStopAfter(-10.0f, 1.25f);
    EXPECT_FLOAT_EQ(CarouselRules::RestingPoint(x, speed, 1.25f), -10.0f);
    for (int frame = 0; frame < 600 && speed != 0.0f; ++frame) {
        x += speed / 60.0f;
        speed = CarouselRules::Decelerate(speed, 1.25f, 1.0f / 60.0f);
    }
    EXPECT_FLOAT_EQ(speed, 0.0f);
    EXPECT_NEAR(x, -10.0f, 0.1f);
}

TEST(CarouselRules, OnePixelCoversTheViewWidthOverTheScreenWidth) {
    // 90 degrees wide at distance 5 sees 10 units across 1000 pixels.
    EXPECT_NEAR(CarouselRules::PixelWidth(5.0f, 90.0f, 1000.0f), 0.01f, 1e-6f);
    EXPECT_FLOAT_EQ(CarouselRules::PixelWidth(5.0f, 90.0f, 0.0f), 0.0f);
    // A 60 degree vertical view on a square screen is 60 wide; on 16:9 wider.
    EXPECT_NEAR(CarouselRules::HorizontalAngle(60.0f, 1.0f), 60.0f, 1e-4f);
    EXPECT_NEAR(CarouselRules::HorizontalAngle(60.0f, 16.0f / 9.0f), 91.49f, 0.01f);
}

}  // namespace
}  // namespace game
