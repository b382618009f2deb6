// The frame's touches and mouse as the UI's pointers, and through them the UI's buttons.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/TouchPointers.h"
#include "engine/ui/Selectable.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

// One vector serves all four calls, and the last one expects it empty, so ReadPointers must
// replace what the previous call left in it rather than append.
TEST(ReadPointers, EachTouchIsOnePointerWithItsIdAndPhase) {
    Input input;
    std::vector<Pointer> pointers;
    input.BeginFrame();
    input.TouchDown(1, {10.0f, 20.0f});
    input.TouchDown(2, {30.0f, 40.0f});
    EXPECT_THAT(ReadPointers(input, pointers), ElementsAre(Pointer{1, {10.0f, 20.0f}, PointerPhase::Began},
                                                           Pointer{2, {30.0f, 40.0f}, PointerPhase::Began}));
    // Touch 1 gets no event in this frame, yet it stays down: it is reported at its old position
    // as Stationary, while touch 2 takes its new position and Moved.
    input.BeginFrame();
    input.TouchMove(2, {35.0f, 40.0f});
    EXPECT_THAT(ReadPointers(input, pointers),
                ElementsAre(Pointer{1, {10.0f, 20.0f}, PointerPhase::Stationary},
                            Pointer{2, {35.0f, 40.0f}, PointerPhase::Moved}));
    input.BeginFrame();
    // Touch 1 lifts before ReleaseAll, so it keeps Ended and its final position. Only touch 2,
    // still down, becomes Canceled, at the last place it was seen.
    input.TouchUp(1, {11.0f, 20.0f});
    input.ReleaseAll();
    EXPECT_THAT(ReadPointers(input, pointers),
                ElementsAre(Pointer{1, {11.0f, 20.0f}, PointerPhase::Ended},
                            Pointer{2, {35.0f, 40.0f}, PointerPhase::Canceled}));
    // Ended and Canceled last for a single frame; the next BeginFrame drops both touches.
    input.BeginFrame();
    EXPECT_TRUE(ReadPointers(input, pointers).empty());
}

TEST(ReadPointers, TheMouseHoversWithoutAButtonAndGoesWhenItLeavesTheWindow) {
    Input input;
    std::vector<Pointer> pointers;
    input.BeginFrame();
    EXPECT_TRUE(ReadPointers(input, pointers).empty()) << "no mouse seen yet";
    input.MouseMove({5.0f, 6.0f});
    EXPECT_THAT(ReadPointers(input, pointers),
                ElementsAre(Pointer{kMousePointerId, {5.0f, 6.0f}, PointerPhase::Hover}));

    input.BeginFrame();
    // The mouse button arrives as a touch with kMouseFingerId, and the pointer comes out under
    // kMousePointerId, the same id the hover used.
    input.TouchDown(Input::kMouseFingerId, {7.0f, 6.0f});
    EXPECT_THAT(ReadPointers(input, pointers),
                ElementsAre(Pointer{kMousePointerId, {7.0f, 6.0f}, PointerPhase::Began}))
        << "one pointer for the mouse, not a press and a hover";
    input.BeginFrame();
    // The release at x = 8 and a later move to x = 9 share a frame. The pointer reports 8, so a
    // click is judged where the button came up, and 9 shows one frame later.
    input.TouchUp(Input::kMouseFingerId, {8.0f, 6.0f});
    input.MouseMove({9.0f, 6.0f});
    EXPECT_THAT(ReadPointers(input, pointers),
                ElementsAre(Pointer{kMousePointerId, {8.0f, 6.0f}, PointerPhase::Hover}))
        << "released where the button came up, still over the window";
    input.BeginFrame();
    EXPECT_THAT(ReadPointers(input, pointers),
                ElementsAre(Pointer{kMousePointerId, {9.0f, 6.0f}, PointerPhase::Hover}));

    // Held, dragged out of the window and let go there: the press ends.
    input.BeginFrame();
    input.TouchDown(Input::kMouseFingerId, {9.0f, 6.0f});
    input.BeginFrame();
    // With the mouse already outside, the release has no hover to fall back to, so the phase is
    // Ended instead of Hover.
    input.MouseLeave();
    input.TouchUp(Input::kMouseFingerId, {-3.0f, 6.0f});
    EXPECT_THAT(ReadPointers(input, pointers),
                ElementsAre(Pointer{kMousePointerId, {-3.0f, 6.0f}, PointerPhase::Ended}));
    input.BeginFrame();
    EXPECT_TRUE(ReadPointers(input, pointers).empty());

    input.MouseMove({1.0f, 1.0f});
    input.ReleaseAll();
    EXPECT_TRUE(ReadPointers(input, pointers).empty()) << "focus lost: the mouse is gone until it moves";
}

// Two buttons on a 1920 x 1080 screen canvas; the frames go Input -> ReadPointers -> UiSystem as the
// app's input hook does.
class TouchButtons : public testing::UiFixture {
protected:
    // The lambda copies the loop's pointer, so each button records the name of its own image, and
    // clicks keeps the order in which they fired.
    void SetUp() override {
        for (Image* image : {&start, &shop}) {
            auto& button = image->gameObject().AddComponent<Button>();
            button.m_onClick.AddListener([this, image] { clicks.push_back(image->gameObject().name()); });
        }
    }
    // Input given before Frame() belongs to the frame being processed, and BeginFrame then opens
    // the next. With the two steps swapped, a new touch would have aged past Began before the UI
    // saw it.
    void Frame() {
        ui.ProcessPointers(ReadPointers(input, pointers));
        input.BeginFrame();
    }
    SelectionState StateOf(Image& image) { return image.gameObject().GetComponent<Button>()->currentState(); }

    // Members are initialised in declaration order, so the canvas has to stay above the images
    // built on it.
    Canvas& canvas = MakeCanvas();
    Image& start = MakeImage("Start", canvas, {-200, 0}, {100, 100});
    Image& shop = MakeImage("Shop", canvas, {200, 0}, {100, 100});
    const Vector2 onStart = Screen({-200, 0});
    const Vector2 onShop = Screen({200, 0});
    Input input;
    std::vector<Pointer> pointers;
    std::vector<std::string> clicks;
};

// Press and release arrive together, but the UI must see them in two frames: the first shows
// Pressed, and the second, without new input, delivers the click and forgets the pointer.
TEST_F(TouchButtons, ATapWithinOneFrameStillClicks) {
    input.TouchDown(1, onShop);
    input.TouchUp(1, onShop);
    Frame();
    EXPECT_EQ(StateOf(shop), SelectionState::Pressed);
    Frame();
    EXPECT_THAT(clicks, ElementsAre("Shop"));
    EXPECT_EQ(ui.trackedPointers(), 0);
}

// The fingers lift in the opposite order to their presses, so the expected list shows that clicks
// follow the releases.
TEST_F(TouchButtons, TwoFingersPressTwoButtons) {
    input.TouchDown(1, onStart);
    input.TouchDown(2, onShop);
    Frame();
    EXPECT_EQ(StateOf(start), SelectionState::Pressed);
    EXPECT_EQ(StateOf(shop), SelectionState::Pressed);
    input.TouchUp(2, onShop);
    Frame();
    input.TouchUp(1, onStart);
    Frame();
    EXPECT_THAT(clicks, ElementsAre("Shop", "Start"));
}

// Two gestures reuse id 1: the first is canceled while on Start, the second slides from Start to
// Shop and lifts there. Neither button may click, since the press and the release are on different
// ones.
TEST_F(TouchButtons, ACanceledTouchOrAPressMovedOffClicksNothing) {
    input.TouchDown(1, onStart);
    Frame();
    input.ReleaseAll();
    Frame();
    input.TouchDown(1, onStart);
    Frame();
    input.TouchMove(1, onShop);
    Frame();
    input.TouchUp(1, onShop);
    Frame();
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(StateOf(start), SelectionState::Normal);
}

TEST_F(TouchButtons, TheMouseHighlightsWhatItHoversAndClicksWithoutLeavingIt) {
    input.MouseMove(onStart);
    Frame();
    EXPECT_EQ(StateOf(start), SelectionState::Highlighted);
    input.TouchDown(Input::kMouseFingerId, onStart);
    Frame();
    EXPECT_EQ(StateOf(start), SelectionState::Pressed);
    // ReadPointers turns this release into a Hover at the same spot, which has to complete the
    // click and also leave the button highlighted.
    input.TouchUp(Input::kMouseFingerId, onStart);
    Frame();
    EXPECT_THAT(clicks, ElementsAre("Start"));
    EXPECT_EQ(StateOf(start), SelectionState::Highlighted) << "the mouse is still over it";
    input.MouseMove(onShop);
    Frame();
    EXPECT_EQ(StateOf(start), SelectionState::Normal);
    EXPECT_EQ(StateOf(shop), SelectionState::Highlighted);
    input.MouseLeave();
    Frame();
    EXPECT_EQ(StateOf(shop), SelectionState::Normal);
    EXPECT_EQ(ui.trackedPointers(), 0);
}

}  // namespace
}  // namespace engine
