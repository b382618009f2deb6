// The software preview shows a car where and how the model places it.
#include <gtest/gtest.h>

#include "tests/tools/modelgen/ModelFiles.h"
#include "tools/modelgen/Preview.h"

namespace modelgen::test {
namespace {

TEST(Preview, SideViewShowsTheBodyOverTheWheelsOnTheGround) {
    if (Sanitized()) {
        GTEST_SKIP() << "software-rasterised pictures are checked in the release build";
    }
    const LoadedModel& car = Model("Car01");
    // The car's right side at 50 pixels per metre, the ground at the picture's bottom row.
    constexpr int kWidth = 300, kHeight = 100;
    View side;
    side.eye = {-10.0f, 1.0f, 0.0f};
    side.target = {0.0f, 1.0f, 0.0f};
    side.size = 1.0f;
    Image image(kWidth, kHeight);
    FillBackground(image, 0, 0, kWidth, kHeight, {1, 1, 1}, {1, 1, 1});
    Draw(image, car.triangles, side, 0, 0, kWidth, kHeight);
    const auto pixel = [&](float z, float y) {
        const int x = static_cast<int>(150.0f + z * 50.0f),
                  row = static_cast<int>(50.0f - (y - 1.0f) * 50.0f);
        const auto* p = &image.rgb[static_cast<std::size_t>((row * kWidth + x) * 3)];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    // Seen from its right, the car's front (+Z) is on the right. The door is the body's red.
    const auto door = pixel(0.0f, 0.55f);
    EXPECT_GT(door[0], 2 * door[1]);
    EXPECT_GT(door[0], 2 * door[2]);
    // The front tyre's tread, below its rim, is the scheme's near-black.
    const float front = car.Find("Wheel_FR")->world.translation.z;
    const auto tread = pixel(front, 0.04f);
    EXPECT_LT(tread[0] + tread[1] + tread[2], 3 * 60);
    // Above the roof and beyond the nose: nothing drawn.
    EXPECT_FALSE(image.Covered(150, 5));
    EXPECT_FALSE(image.Covered(static_cast<int>(150.0f + 2.3f * 50.0f), 75));
    EXPECT_TRUE(image.Covered(static_cast<int>(150.0f + 1.9f * 50.0f), 75));
}

TEST(Preview, TheIconIsTheCarWholeUnderASkyOverTheRoad) {
    if (Sanitized()) {
        GTEST_SKIP() << "software-rasterised pictures are checked in the release build";
    }
    const Image icon = AppIcon(Model("Car01"), 128);
    ASSERT_EQ(icon.width, 128);
    ASSERT_EQ(icon.height, 128);
    const auto pixel = [&](int x, int y) {
        const auto* p = &icon.rgb[static_cast<std::size_t>((y * icon.width + x) * 3)];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const auto sky = pixel(64, 2);
    EXPECT_GT(sky[2], sky[0] + 60) << "blue above";
    int covered = 0, red = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            covered += icon.Covered(x, y) ? 1 : 0;
            const auto p = pixel(x, y);
            red += icon.Covered(x, y) && p[0] > 2 * p[1] && p[0] > 2 * p[2] ? 1 : 0;
        }
    }
    EXPECT_GT(covered, 128 * 128 / 7) << "the car fills much of the icon";
    EXPECT_GT(red, covered / 4) << "in its red";
    // The whole car: nothing of it touches the icon's edges.
    for (int i = 0; i < 128; ++i) {
        EXPECT_FALSE(icon.Covered(0, i) || icon.Covered(127, i) || icon.Covered(i, 0) || icon.Covered(i, 127))
            << i;
    }
}

}  // namespace
}  // namespace modelgen::test
