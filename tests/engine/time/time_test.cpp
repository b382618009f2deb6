/*
 * Checks how the engine's clocks advance and how many fixed steps a frame runs. Each Step takes a
 * real frame length; the frame's delta is capped, scaled by timeScale and accumulated, and fixed
 * steps are run from that total up to a per-frame bound. A counting component records what the
 * clocks read inside its callbacks. The last tests cover the headless loop, quitting and the order
 * of the input and render hooks around updates.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/scene/Engine.h"
#include "engine/scene/MainLoop.h"

namespace engine {
namespace {

// Counts fixed steps and remembers what the clocks read inside them.
struct StepCounter : Component {
    int fixedSteps = 0;
    float deltaInFixed = 0.0f;
    float timeInFixed = 0.0f;
    float deltaInUpdate = 0.0f;
    void FixedUpdate() override {
        ++fixedSteps;
        // The same accessors are read here and in Update; inside a fixed step they report the
        // fixed clock. Later steps overwrite the value, so the last one remains.
        deltaInFixed = time().deltaTime();
        timeInFixed = time().time();
    }
    void Update() override { deltaInUpdate = time().deltaTime(); }
};

class Clocks : public ::testing::Test {
protected:
    Engine engine;
    // Initialised from engine, so it must stay declared after it.
    StepCounter& counter = engine.CreateScene("Main").CreateObject("Counter").AddComponent<StepCounter>();
};

TEST_F(Clocks, FixedStepsFollowAccumulatedGameTime) {
    struct Case {
        const char* name;
        float frame;
        float timeScale;
        int frames;
        int expectedSteps;
    };
    // Expected steps are scaled game time over 0.02 s. Sixty frames of 1/60 s make 1 s, hence 50
    // steps; the 2 s stall is cut to 1/3 s, which holds 16 whole steps; 0.3 s at scale 10 owes 150
    // and hits the bound.
    const Case cases[] = {
        {"one step per frame", 0.02f, 1.0f, 50, 50},
        {"sixty frames per second", 1.0f / 60.0f, 1.0f, 60, 50},
        {"slow frames catch up", 0.05f, 1.0f, 10, 25},
        {"half speed", 0.02f, 0.5f, 100, 50},
        {"double speed", 0.02f, 2.0f, 50, 100},
        {"frozen", 0.02f, 0.0f, 100, 0},
        {"a stall is capped at a third of a second", 2.0f, 1.0f, 1, 16},
        {"catch-up is bounded per frame", 0.3f, 10.0f, 1, Time::kDefaultMaximumFixedStepsPerFrame},
        {"zero-length frames", 0.0f, 1.0f, 10, 0},
    };
    for (const Case& c : cases) {
        // A fresh engine per row keeps one row's leftover time out of the next.
        Engine local;
        StepCounter& steps = local.CreateScene("s").CreateObject("c").AddComponent<StepCounter>();
        local.time().timeScale(c.timeScale);
        for (int i = 0; i < c.frames; ++i) {
            local.Step(c.frame);
        }
        EXPECT_EQ(steps.fixedSteps, c.expectedSteps) << c.name;
    }
}

TEST_F(Clocks, BacklogBeyondTheBoundIsDroppedNotCarried) {
    engine.time().timeScale(10.0f);
    engine.Step(0.3f);  // 150 steps owed, 20 run
    engine.time().timeScale(1.0f);
    // Cleared so that only the next frame's steps count; a carried backlog would make it more than
    // 1.
    counter.fixedSteps = 0;
    engine.Step(0.02f);
    EXPECT_EQ(counter.fixedSteps, 1);
}

TEST_F(Clocks, ScaledAndUnscaledTime) {
    engine.time().timeScale(0.5f);
    for (int i = 0; i < 10; ++i) {
        engine.Step(0.1f);
    }
    const Time& time = engine.time();
    EXPECT_EQ(time.frameCount(), 10);
    EXPECT_NEAR(time.time(), 0.5f, 1e-5f);
    EXPECT_NEAR(time.unscaledTime(), 1.0f, 1e-5f);
    EXPECT_NEAR(time.realtimeSinceStartup(), 1.0f, 1e-5f);
    EXPECT_NEAR(time.deltaTime(), 0.05f, 1e-6f);
    EXPECT_NEAR(time.unscaledDeltaTime(), 0.1f, 1e-6f);
    EXPECT_NEAR(counter.deltaInUpdate, 0.05f, 1e-6f);
    EXPECT_FLOAT_EQ(counter.deltaInFixed, 0.02f);  // a fixed step reads the fixed delta
    EXPECT_NEAR(counter.timeInFixed, time.fixedTime(), 1e-6f);
    EXPECT_LE(time.fixedTime(), time.time());
    // Together with the line above, fixed time trails game time by less than one fixed step.
    EXPECT_GT(time.fixedTime() + time.fixedDeltaTime(), time.time());

    engine.Step(5.0f);  // real time is not capped, the frame's delta is
    EXPECT_NEAR(time.realtimeSinceStartup(), 6.0f, 1e-5f);
    EXPECT_NEAR(time.unscaledDeltaTime(), Time::kDefaultMaximumDeltaTime, 1e-6f);
    // The 5 s frame adds 5 to real time (1 + 5 = 6) but only the maximum delta to unscaled time.
    EXPECT_NEAR(time.unscaledTime(), 1.0f + Time::kDefaultMaximumDeltaTime, 1e-5f);
}

TEST_F(Clocks, ChangedFixedDeltaTakesEffect) {
    engine.time().fixedDeltaTime(0.01f);
    engine.Step(0.1f);
    EXPECT_EQ(counter.fixedSteps, 10);
}

TEST_F(Clocks, InvalidSettingsThrow) {
    Time& time = engine.time();
    EXPECT_THROW(time.timeScale(-1.0f), std::out_of_range);
    EXPECT_THROW(time.fixedDeltaTime(0.0f), std::out_of_range);
    EXPECT_THROW(time.maximumDeltaTime(-0.1f), std::out_of_range);
    EXPECT_THROW(time.maximumFixedStepsPerFrame(0), std::out_of_range);
    // A rejected setting leaves the former value in place.
    EXPECT_FLOAT_EQ(time.timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(time.fixedDeltaTime(), 0.02f);
}

TEST_F(Clocks, HeadlessLoopStepsFixedFramesUntilQuit) {
    EXPECT_EQ(RunHeadless(engine, 60), 60);
    EXPECT_EQ(engine.time().frameCount(), 60);
    EXPECT_NEAR(engine.time().time(), 1.0f, 1e-5f);
    // Sixty headless frames add up to 1 s of game time, which holds 50 steps of 0.02 s.
    EXPECT_EQ(counter.fixedSteps, 50);

    int hooks = 0;
    engine.SetRenderHook([&] {
        // Quitting inside the third frame's render hook still lets that frame count, so the run
        // returns 3.
        if (++hooks == 3) {
            engine.Quit();
        }
    });
    EXPECT_EQ(RunHeadless(engine, 100), 3);
    EXPECT_EQ(RunHeadless(engine, 100), 0);  // quit stays requested
}

TEST_F(Clocks, HooksFrameTheUpdates) {
    std::vector<std::string> order;
    struct Marker : Component {
        std::vector<std::string>* order = nullptr;
        void Update() override { order->push_back("update"); }
    };
    // The pointer must be set before the first Step, because Update dereferences it.
    engine.CreateScene("s").CreateObject("m").AddComponent<Marker>().order = &order;
    engine.SetInputHook([&] { order.push_back("input"); });
    engine.SetRenderHook([&] { order.push_back("render"); });
    engine.Step(0.02f);
    EXPECT_EQ(order, (std::vector<std::string>{"input", "update", "render"}));
}

}  // namespace
}  // namespace engine
