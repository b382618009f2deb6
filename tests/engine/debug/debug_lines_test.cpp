/*
 * Checks the shared list of debug lines: Add appends, Expire takes a time step off the lines and
 * drops the finished ones, and the engine's frame loop does that expiring in scaled time. The list
 * is static, so the tests call Clear first.
 */
#include "engine/debug/DebugLines.h"

#include <gtest/gtest.h>

#include "engine/scene/Engine.h"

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
    // 0.05 less two steps of 0.02 leaves 0.01, so the green line stays; the third step ends it.
    DebugLines::Expire(0.02f);
    EXPECT_EQ(DebugLines::Lines().size(), 1u);
    DebugLines::Expire(0.02f);
    EXPECT_TRUE(DebugLines::Lines().empty());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(DebugLines, TheFrameLoopExpiresThemInGameTime) {
    DebugLines::Clear();
    Engine engine;
    DebugLines::Add({{0, 0, 0}, {1, 0, 0}, Color::red(), 0.1f, true});
    engine.time().timeScale(0.0f);
    for (int i = 0; i < 30; ++i) {
        engine.Step(1.0f / 60);
    }
    EXPECT_EQ(DebugLines::Lines().size(), 1u) << "a paused game keeps its lines";
    engine.time().timeScale(1.0f);
    // Seven steps of 1/60 come to about 0.117 s, past the 0.1 s duration; six would land right on
    // the limit.
    for (int i = 0; i < 7; ++i) {
        engine.Step(1.0f / 60);
    }
    EXPECT_TRUE(DebugLines::Lines().empty());
}

}  // namespace
}  // namespace engine
