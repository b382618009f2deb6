/*
 * Drives the UI with hand-made pointer frames and checks which graphics are hit and which events
 * their objects receive. Recorder and Dragger components append a line per event to one shared
 * log, so the expected lists fix the order across objects as well as within one. The raycast tests
 * query the UI directly; the event tests feed ProcessPointers one call per frame, and a press, a
 * drag or a click comes from comparing successive frames.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/PointerEvents.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes "Object:event:pointer" for every event it receives into a shared log.
struct Recorder : Component,
                  PointerEnterHandler,
                  PointerLeaveHandler,
                  PointerPressHandler,
                  PointerReleaseHandler,
                  PointerClickHandler {
    // The log is held by reference, so recorders on different objects write into one sequence.
    explicit Recorder(std::vector<std::string>& log_) : log(log_) {}
    void Write(const char* what, const PointerEvent& e) {
        log.push_back(gameObject().name() + ":" + what + ":" + std::to_string(e.pointerId));
    }
    void OnPointerEnter(const PointerEvent& e) override { Write("enter", e); }
    void OnPointerLeave(const PointerEvent& e) override { Write("leave", e); }
    void OnPointerPress(const PointerEvent& e) override { Write("press", e); }
    void OnPointerRelease(const PointerEvent& e) override { Write("release", e); }
    void OnPointerClick(const PointerEvent& e) override { Write("click", e); }
    std::vector<std::string>& log;
};

// Logs the drag events of an object without the pointer id. The horizontal delta is cut to a whole
// number, which keeps the expected strings free of float formatting.
struct Dragger : Component, BeginDragHandler, DragHandler, EndDragHandler {
    explicit Dragger(std::vector<std::string>& log_) : log(log_) {}
    void OnBeginDrag(const PointerEvent& e) override {
        log.push_back(gameObject().name() + ":begin-drag");
        (void)e;
    }
    void OnDrag(const PointerEvent& e) override {
        log.push_back(gameObject().name() + ":drag " + std::to_string(static_cast<int>(e.delta.x)));
    }
    void OnEndDrag(const PointerEvent& /*e*/) override { log.push_back(gameObject().name() + ":end-drag"); }
    std::vector<std::string>& log;
};

class UiRaycast : public testing::UiFixture {};

// Points are offsets from the canvas centre. Back covers x -200 to 200 and Front 0 to 200, so x
// 100 hits both, -150 hits Back alone and 300 misses both.
TEST_F(UiRaycast, TheTopmostTargetWinsAndNonTargetsLetPointersThrough) {
    Canvas& canvas = MakeCanvas();
    Image& back = MakeImage("Back", canvas, {0, 0}, {400, 400});
    Image& front = MakeImage("Front", canvas, {100, 0}, {200, 200});
    Image& label = MakeImage("Label", front, {0, 0}, {50, 50});
    label.raycastTarget(false);

    EXPECT_EQ(ui.Raycast(Screen({100, 0})), &front) << "later sibling is on top; the label is not a target";
    EXPECT_EQ(ui.Raycast(Screen({-150, 0})), &back);
    EXPECT_EQ(ui.Raycast(Screen({300, 0})), nullptr);
    std::vector<RaycastResult> all;
    // The full list runs from the topmost graphic down.
    ui.RaycastAll(Screen({100, 0}), all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].graphic, &front);
    EXPECT_EQ(all[1].graphic, &back);

    front.gameObject().SetActive(false);
    EXPECT_EQ(ui.Raycast(Screen({100, 0})), &back) << "inactive elements are not hit";
    front.gameObject().SetActive(true);
    auto& group = front.gameObject().AddComponent<CanvasGroup>();
    group.blocksRaycasts(false);
    EXPECT_EQ(ui.Raycast(Screen({100, 0})), &back) << "a group that does not block lets pointers through";
}

TEST_F(UiRaycast, CanvasesAreAskedTopFirstAndASwitchedOffRaycasterIsSkipped) {
    Canvas& game = MakeCanvas("Game", 0);
    Canvas& overlay = MakeCanvas("Overlay", 10);
    Image& button = MakeImage("Button", game, {0, 0}, {100, 100});
    Image& modal = MakeImage("Modal", overlay, {0, 0}, {1920, 1080}, Color::clear());
    EXPECT_EQ(ui.Raycast(Screen({0, 0})), &modal) << "a transparent panel still blocks";
    overlay.GetComponent<UiRaycaster>()->enabled(false);
    EXPECT_EQ(ui.Raycast(Screen({0, 0})), &button);
    // With the raycaster on again, the sorting order is the one thing left that can keep Modal
    // from winning.
    overlay.sortingOrder(-1);
    overlay.GetComponent<UiRaycaster>()->enabled(true);
    EXPECT_EQ(ui.Raycast(Screen({0, 0})), &button) << "a lower sorting order is below";
}

class PointerEvents : public testing::UiFixture {
protected:
    std::vector<std::string> log;
    // Members are initialised in the order they are declared, so the canvas must stay above the
    // images placed on it.
    Canvas& canvas = MakeCanvas();
    Image& a = MakeImage("A", canvas, {-200, 0}, {100, 100});
    Image& b = MakeImage("B", canvas, {200, 0}, {100, 100});
    void SetUp() override {
        a.gameObject().AddComponent<Recorder>(log);
        b.gameObject().AddComponent<Recorder>(log);
    }
    // One call stands for one frame and must list every pointer that is still present. A pointer
    // left out counts as gone.
    void Frame(std::initializer_list<Pointer> pointers) {
        ui.ProcessPointers(std::vector<Pointer>(pointers));
    }
    // Centres of the two images. Each image reaches 50 units from its centre, which leaves a wide
    // gap between them.
    const Vector2 onA = Screen({-200, 0});
    const Vector2 onB = Screen({200, 0});
};

TEST_F(PointerEvents, AFingerTapEntersPressesReleasesClicksAndLeaves) {
    Frame({{3, onA, PointerPhase::Began}});
    Frame({{3, onA, PointerPhase::Stationary}});
    // The finger has moved 5 units but is still over A, so the release also counts as a click. The
    // leave follows because a lifted finger is no longer over anything.
    Frame({{3, onA + Vector2(5, 0), PointerPhase::Ended}});
    EXPECT_THAT(log, ElementsAre("A:enter:3", "A:press:3", "A:release:3", "A:click:3", "A:leave:3"));
    EXPECT_EQ(ui.trackedPointers(), 0);
}

// The release goes to A, which took the press, although the finger is over B by then. A click
// needs both on the same object.
TEST_F(PointerEvents, PressOnAReleaseOnBClicksNothing) {
    Frame({{0, onA, PointerPhase::Began}});
    Frame({{0, onB, PointerPhase::Moved}});
    Frame({{0, onB, PointerPhase::Ended}});
    EXPECT_THAT(log,
                ElementsAre("A:enter:0", "A:press:0", "A:leave:0", "B:enter:0", "A:release:0", "B:leave:0"));
}

// Finger 1 presses B and lifts over A, while finger 0 has already tapped A. The release must reach
// B without a click on either, so the press of one finger must not be mixed up with another's.
TEST_F(PointerEvents, EveryFingerIsTrackedOnItsOwn) {
    Frame({{0, onA, PointerPhase::Began}, {1, onB, PointerPhase::Began}});
    Frame({{0, onA, PointerPhase::Ended}, {1, onB, PointerPhase::Stationary}});
    Frame({{1, onA, PointerPhase::Moved}});
    Frame({{1, onA, PointerPhase::Ended}});
    EXPECT_THAT(log, ElementsAre("A:enter:0", "A:press:0", "B:enter:1", "B:press:1",  //
                                 "A:release:0", "A:click:0", "A:leave:0",             //
                                 "B:leave:1", "A:enter:1",                            //
                                 "B:release:1", "A:leave:1"));
}

TEST_F(PointerEvents, APointerThatVanishesIsCanceledWithoutAClick) {
    Frame({{7, onA, PointerPhase::Began}});
    // The empty frame ends pointer 7 the same way as the explicit Canceled phase further down:
    // release and leave, but no click.
    Frame({});
    EXPECT_THAT(log, ElementsAre("A:enter:7", "A:press:7", "A:release:7", "A:leave:7"));
    log.clear();
    Frame({{7, onA, PointerPhase::Began}});
    Frame({{7, onA, PointerPhase::Canceled}});
    EXPECT_THAT(log, ElementsAre("A:enter:7", "A:press:7", "A:release:7", "A:leave:7"));
    log.clear();
    Frame({{8, onA, PointerPhase::Ended}});
    EXPECT_THAT(log, IsEmpty()) << "an end without a beginning is ignored";
}

TEST_F(PointerEvents, TheMouseHoversAndAReleaseToHoverKeepsItOver) {
    Frame({{kMousePointerId, onA, PointerPhase::Hover}});
    Frame({{kMousePointerId, onA, PointerPhase::Began}});
    // Going from Began back to Hover means the button was let go. The mouse stays tracked, so A
    // gets its click without a leave, and the leave comes when the mouse moves to B.
    Frame({{kMousePointerId, onA, PointerPhase::Hover}});
    Frame({{kMousePointerId, onB, PointerPhase::Hover}});
    EXPECT_THAT(log, ElementsAre("A:enter:-1", "A:press:-1", "A:release:-1", "A:click:-1", "A:leave:-1",
                                 "B:enter:-1"));
    EXPECT_EQ(ui.hovered(kMousePointerId), &b.gameObject());
}

TEST_F(PointerEvents, EnterAndLeaveGoUpToTheSharedAncestorOnly) {
    Image& child = MakeImage("Child", a, {0, 0}, {20, 20});
    child.gameObject().AddComponent<Recorder>(log);
    // Child covers the middle 20 units of A, so an offset of 40 is over A alone. Moving onto Child
    // and back does not leave A, because A is an ancestor of Child and still contains the pointer.
    Frame({{kMousePointerId, onA + Vector2(40, 0), PointerPhase::Hover}});
    Frame({{kMousePointerId, onA, PointerPhase::Hover}});
    Frame({{kMousePointerId, onA + Vector2(40, 0), PointerPhase::Hover}});
    EXPECT_THAT(log, ElementsAre("A:enter:-1", "Child:enter:-1", "Child:leave:-1"));
}

TEST_F(PointerEvents, PressBubblesToTheFirstHandlerAbove) {
    Image& icon = MakeImage("Icon", a, {0, 0}, {20, 20});  // no handler of its own
    // Icon is hit first, but the press goes up the parents to A, and the click follows the same
    // way.
    Frame({{0, onA, PointerPhase::Began}});
    Frame({{0, onA, PointerPhase::Ended}});
    EXPECT_THAT(log, ElementsAre("A:enter:0", "A:press:0", "A:release:0", "A:click:0", "A:leave:0"));
    (void)icon;
}

TEST_F(PointerEvents, ADragStartsPastTheThresholdAndAListTakesItFromAButtonInside) {
    Image& list = MakeImage("List", canvas, {0, -300}, {800, 200});
    list.gameObject().AddComponent<Dragger>(log);
    Image& item = MakeImage("Item", list, {0, 0}, {100, 100});
    item.gameObject().AddComponent<Recorder>(log);
    const Vector2 start = Screen({0, -300});
    Frame({{0, start, PointerPhase::Began}});
    // A move of 9 is still a press; at 12 the drag begins.
    Frame({{0, start + Vector2(9, 0), PointerPhase::Moved}});
    Frame({{0, start + Vector2(12, 0), PointerPhase::Moved}});
    Frame({{0, start + Vector2(30, 0), PointerPhase::Moved}});
    Frame({{0, start + Vector2(30, 0), PointerPhase::Ended}});
    // Deltas count from the previous frame, not from the start: 12 - 9 = 3, then 30 - 12 = 18.
    // Item gets its release as soon as List begins the drag, but its leave comes at the end, since
    // the finger stays over it.
    EXPECT_THAT(log, ElementsAre("Item:enter:0", "Item:press:0",                      //
                                 "List:begin-drag", "Item:release:0", "List:drag 3",  //
                                 "List:drag 18",                                      //
                                 "List:end-drag", "Item:leave:0"))
        << "no click: the list took the drag";
}

TEST_F(PointerEvents, HandlersOnDisabledComponentsAreSkipped) {
    // The object stays active and can still be hit; just its component is switched off.
    a.gameObject().GetComponent<Recorder>()->enabled(false);
    Frame({{0, onA, PointerPhase::Began}});
    Frame({{0, onA, PointerPhase::Ended}});
    EXPECT_THAT(log, IsEmpty());
}

}  // namespace
}  // namespace engine
