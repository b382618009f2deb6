#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/PointerEvents.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {

// Shared by all handlers and tests here, so SetUp has to empty it before each test.
std::vector<std::string> calls;

struct Button : Component,
                PointerDownHandler,
                PointerUpHandler,
                PointerClickHandler,
                PointerEnterHandler,
                PointerExitHandler {
    void OnPointerDown(const PointerEventData&) override { calls.push_back(name() + " down"); }
    void OnPointerUp(const PointerEventData&) override { calls.push_back(name() + " up"); }
    void OnPointerClick(const PointerEventData&) override { calls.push_back(name() + " click"); }
    void OnPointerEnter(const PointerEventData&) override { calls.push_back(name() + " enter"); }
    void OnPointerExit(const PointerEventData&) override { calls.push_back(name() + " exit"); }
};

// Takes drags but no presses or clicks. Positions and deltas are cut to whole numbers so that the
// log text can be compared exactly.
struct Carousel : Component, DragHandler {
    void OnBeginDrag(const PointerEventData& data) override {
        calls.push_back(name() + " begin " + std::to_string(static_cast<int>(data.position.x)));
    }
    void OnDrag(const PointerEventData& data) override {
        calls.push_back(name() + " drag " + std::to_string(static_cast<int>(data.delta.x)));
    }
    void OnEndDrag(const PointerEventData&) override { calls.push_back(name() + " end"); }
};

// Two buttons side by side over a draggable carousel: x < 50 hits Start (or its label), x < 100 Shop,
// anything else the carousel.
class PointerEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        carousel = &scene.CreateObject("Carousel");
        carousel->AddComponent<Carousel>();
        start = &scene.CreateObject("Start", &carousel->transform());
        start->AddComponent<Button>();
        // Has no handler of its own and sits under Start, so an event that hits it has to climb to
        // its parent. The buttons in turn sit under the carousel, which is how a drag gets there.
        label = &scene.CreateObject("Label", &start->transform());
        shop = &scene.CreateObject("Shop", &carousel->transform());
        shop->AddComponent<Button>();
        raycast = [this](Vector2 at) -> SceneObject* {
            if (at.x < 50.0f) {
                return label;
            }
            return at.x < 100.0f ? shop : carousel;
        };
    }
    void Frame() {
        // Process has to run before BeginFrame, which would clear the phases that last a single
        // frame.
        events.Process(input, raycast);
        input.BeginFrame();
    }

    Engine engine;
    Scene& scene = engine.CreateScene("Menu");
    SceneObject *carousel = nullptr, *start = nullptr, *label = nullptr, *shop = nullptr;
    Input input;
    PointerEvents events;
    PointerRaycast raycast;
};

using Calls = std::vector<std::string>;

TEST_F(PointerEventsTest, ALabelPassesTheClickToItsButton) {
    input.TouchDown(0, {10.0f, 10.0f});
    Frame();
    // A shift of 2 units stays below the drag threshold, so the release still counts as a click.
    input.TouchUp(0, {12.0f, 10.0f});
    Frame();
    EXPECT_EQ(calls, (Calls{"Start enter", "Start down", "Start up", "Start click", "Start exit"}));
}

// The drag handler above a button takes a drag that starts on it; the button gets no click.
TEST_F(PointerEventsTest, ADragFromAButtonMovesWhatHoldsItAndClicksNothing) {
    input.TouchDown(0, {10.0f, 10.0f});
    Frame();
    input.TouchMove(0, {60.0f, 10.0f});
    Frame();
    input.TouchUp(0, {60.0f, 10.0f});
    Frame();
    // Shop is entered because the pointer is now over it, but the release goes to Start, where the
    // press began. Start has no drag handler, so the drag climbs to the carousel.
    EXPECT_EQ(calls, (Calls{"Start enter", "Start down", "Start exit", "Shop enter", "Carousel begin 60",
                            "Carousel drag 50", "Start up", "Carousel end", "Shop exit"}));
}

TEST_F(PointerEventsTest, ADragPastTheThresholdIsADragNotAClick) {
    input.TouchDown(0, {150.0f, 10.0f});
    Frame();
    input.TouchMove(0, {155.0f, 10.0f});  // under the threshold
    Frame();
    input.TouchMove(0, {170.0f, 10.0f});
    Frame();
    input.TouchUp(0, {170.0f, 10.0f});
    Frame();
    // The drag begins at 170, and its first delta is the 15 units of that frame; the 5 units moved
    // under the threshold are not added.
    EXPECT_EQ(calls, (Calls{"Carousel begin 170", "Carousel drag 15", "Carousel end"}));
}

TEST_F(PointerEventsTest, AQuickTapStillClicks) {
    input.TouchDown(0, {60.0f, 10.0f});
    input.TouchUp(0, {60.0f, 10.0f});
    Frame();
    // Input holds back the end of a tap made within one frame, so the up and the click need a
    // second frame.
    Frame();
    EXPECT_EQ(calls, (Calls{"Shop enter", "Shop down", "Shop up", "Shop click", "Shop exit"}));
}

TEST_F(PointerEventsTest, TwoFingersPressTwoButtons) {
    input.TouchDown(1, {10.0f, 10.0f});
    input.TouchDown(2, {60.0f, 10.0f});
    Frame();
    // Finger 2 finishes its click while finger 1 is still down, so press and hover have to be kept
    // per finger.
    input.TouchUp(2, {60.0f, 10.0f});
    Frame();
    input.TouchUp(1, {10.0f, 10.0f});
    Frame();
    EXPECT_EQ(calls, (Calls{"Start enter", "Start down", "Shop enter", "Shop down", "Shop up", "Shop click",
                            "Shop exit", "Start up", "Start click", "Start exit"}));
}

TEST_F(PointerEventsTest, DisabledOrDestroyedHandlersHearNothing) {
    shop->GetComponent<Button>()->enabled(false);
    input.TouchDown(0, {60.0f, 10.0f});
    Frame();
    input.TouchUp(0, {60.0f, 10.0f});
    Frame();
    EXPECT_EQ(calls, Calls{});  // the carousel has only a drag handler

    input.TouchDown(0, {10.0f, 10.0f});
    Frame();
    Destroy(*start);
    engine.Step(0.016f);
    // Drops what the press recorded, so the last check sees only what the release causes.
    calls.clear();
    input.TouchUp(0, {10.0f, 10.0f});
    Frame();
    EXPECT_EQ(calls, Calls{});
}

TEST_F(PointerEventsTest, ACanceledTouchDoesNotClick) {
    input.TouchDown(0, {10.0f, 10.0f});
    Frame();
    // The button still gets its up and exit, so it is not left pressed, but a canceled touch gives
    // no click.
    input.ReleaseAll();
    Frame();
    EXPECT_EQ(calls, (Calls{"Start enter", "Start down", "Start up", "Start exit"}));
}

}  // namespace
}  // namespace engine
