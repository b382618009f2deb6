/*
 * Checks that frame hooks run after the input hook and before Update, and that hooks may be added
 * and removed while they run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Engine.h"

namespace engine {
namespace {

struct Updater : Component {
    std::vector<std::string>* calls = nullptr;
    void Update() override { calls->push_back("update"); }
};

TEST(FrameHooks, RunAfterInputBeforeUpdatesInTheOrderAdded) {
    Engine engine;
    std::vector<std::string> calls;
    engine.SetInputHook([&] { calls.push_back("input"); });
    engine.CreateScene("Hooks").CreateObject("Thing").AddComponent<Updater>().calls = &calls;
    // Declared first because the hook below captures it by reference and reads the id only when it
    // runs.
    Engine::FrameHookId second = 0;
    engine.AddFrameHook([&] {
        calls.push_back("first");
        // A hook removed meanwhile does not run; one added runs from the next frame.
        engine.RemoveFrameHook(second);
        engine.AddFrameHook([&] { calls.push_back("late"); });
    });
    second = engine.AddFrameHook([&] { calls.push_back("second"); });

    engine.Step(1.0f / 60);
    EXPECT_EQ(calls, (std::vector<std::string>{"input", "first", "update"}));
    calls.clear();
    // The first hook adds another late hook here too, but that one waits for the third frame,
    // hence a single entry.
    engine.Step(1.0f / 60);
    EXPECT_EQ(calls, (std::vector<std::string>{"input", "first", "late", "update"}));
}

}  // namespace
}  // namespace engine
