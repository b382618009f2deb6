/*
 * Checks that the order a component type declares, as a number or relative to another type,
 * decides when its Update runs, by letting four types push their names to one shared list during a
 * single step.
 */
#include "engine/scene/ExecutionOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Engine.h"

namespace engine {
namespace {

std::vector<std::string> calls;

struct Late;
struct Early;

struct Middle : Component {
    static constexpr int kExecutionOrder = 5;
    void Update() override { calls.push_back("Middle"); }
};
// Refers to a class declared further down: the annotation is read when the component is added.
struct Late : Component {
    using ExecutionOrderAnnotation = ExecuteAfter<Middle>;
    void Update() override { calls.push_back("Late"); }
};
struct Early : Component {
    using ExecutionOrderAnnotation = ExecuteBefore<Middle>;
    void Update() override { calls.push_back("Early"); }
};
struct Fixed : Component {
    using ExecutionOrderAnnotation = ExecutionOrder<-10>;
    void Update() override { calls.push_back("Fixed"); }
};

TEST(ExecutionOrder, AnnotationsOrderTheEveryFrameCalls) {
    // ExecuteAfter gives one more than Middle's 5 and ExecuteBefore one less, while ExecutionOrder
    // sets its number directly. The add order below differs from the expected result, so creation
    // order alone can't pass.
    static_assert(ExecutionOrderOf<Late>() == 6 && ExecutionOrderOf<Early>() == 4 && ExecutionOrderOf<Fixed>() == -10);
    Engine engine;
    auto& object = engine.CreateScene("Order").CreateObject("Things");
    object.AddComponent<Late>();
    object.AddComponent<Middle>();
    object.AddComponent<Early>();
    object.AddComponent<Fixed>();
    calls.clear();
    engine.Step(1.0f / 60);
    EXPECT_EQ(calls, (std::vector<std::string>{"Fixed", "Early", "Middle", "Late"}));
}

}  // namespace
}  // namespace engine
