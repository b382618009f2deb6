#include "engine/debug/DebugLines.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(DebugLines, LinesLiveForTheirDurationAndAtLeastOneFrame) {
    DebugLines::Clear();
    DebugLines::Add({{0, 0, 0}, {1, 0, 0}, Color::red(), 0.0f, true});
    DebugLines::Add({{0, 0, 0}, {0, 1, 0}, Color::green(), 0.05f, false});
    ASSERT_EQ(DebugLines::Lines().size(), 2u);
    EXPECT_EQ(DebugLines::Lines()[1].end, (Vector3{0, 1, 0}));
    EXPECT_FALSE(DebugLines::Lines()[1].depthTest);

    DebugLines::Expire(0.02f);  // the zero-duration line was drawn once and goes
    ASSERT_EQ(DebugLines::Lines().size(), 1u);
    EXPECT_EQ(DebugLines::Lines()[0].color, Color::green());
    DebugLines::Expire(0.02f);
    EXPECT_EQ(DebugLines::Lines().size(), 1u);
    DebugLines::Expire(0.02f);
    EXPECT_TRUE(DebugLines::Lines().empty());
}

}  // namespace
}  // namespace engine
