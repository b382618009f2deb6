/*
 * Feeds touches and keys into Input by hand and checks what it reports from frame to frame.
 * BeginFrame opens a frame and clears whatever lasts for one frame only, so an event has to follow
 * it to be seen in that frame. Touches move through their phases by finger id, keys have down,
 * held and up states, and actions combine several keys into one such state.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"

namespace engine {
namespace {

TEST(Input, ATouchShowsEachPhaseForAFrame) {
    Input input;
    input.BeginFrame();
    input.TouchDown(1, {10.0f, 20.0f});
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);

    input.BeginFrame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    input.TouchMove(1, {15.0f, 20.0f});
    // Moves within a frame add up: from (10, 20) to (18, 22) the delta is (8, 2), not the (3, 2)
    // of the last move alone.
    input.TouchMove(1, {18.0f, 22.0f});
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Vector2(8.0f, 2.0f));
    EXPECT_EQ(input.GetTouch(0).startPosition, Vector2(10.0f, 20.0f));

    input.BeginFrame();
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Vector2::zero());
    // A lifted finger stays readable for the rest of this frame so that its end can be seen; the
    // next BeginFrame removes it.
    input.TouchUp(1, {18.0f, 22.0f});
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);

    input.BeginFrame();
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_THROW(input.GetTouch(0), std::out_of_range);
}

// A tap shorter than a frame is still seen: it begins in one frame and ends in the next.
TEST(Input, ATapWithinOneFrameBeginsThenEnds) {
    Input input;
    input.BeginFrame();
    input.TouchDown(Input::kMouseFingerId, {5.0f, 5.0f});
    // The lift arrives while the touch is still in its first frame, so it is held back. Its
    // position (6, 5) shows up together with Ended in the next frame.
    input.TouchUp(Input::kMouseFingerId, {6.0f, 5.0f});
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    input.BeginFrame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(0).position, Vector2(6.0f, 5.0f));
    input.BeginFrame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST(Input, SeveralFingersAreTrackedApart) {
    Input input;
    input.BeginFrame();
    input.TouchDown(1, {1.0f, 1.0f});
    input.TouchDown(2, {50.0f, 50.0f});
    input.BeginFrame();
    input.TouchUp(1, {1.0f, 1.0f});
    input.TouchMove(2, {60.0f, 50.0f});
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Moved);
    input.BeginFrame();
    ASSERT_EQ(input.touchCount(), 1);
    // Finger 2 has moved from index 1 to index 0 now that finger 1 is gone. An index is good for
    // one frame; the finger id is what identifies a touch.
    EXPECT_EQ(input.GetTouch(0).fingerId, 2);
    input.TouchMove(7, {0.0f, 0.0f});  // unknown fingers are ignored
    input.TouchUp(7, {0.0f, 0.0f});
    EXPECT_EQ(input.touchCount(), 1);
}

TEST(Input, KeysAreDownHeldAndUpFrameByFrame) {
    Input input;
    input.BeginFrame();
    input.PressKey(Key::Space);
    EXPECT_TRUE(input.GetKeyDown(Key::Space));
    EXPECT_TRUE(input.GetKey(Key::Space));
    input.PressKey(Key::Space);  // a repeat changes nothing
    input.BeginFrame();
    EXPECT_FALSE(input.GetKeyDown(Key::Space));
    EXPECT_TRUE(input.GetKey(Key::Space));
    input.ReleaseKey(Key::Space);
    EXPECT_TRUE(input.GetKeyUp(Key::Space));
    EXPECT_FALSE(input.GetKey(Key::Space));
    input.BeginFrame();
    EXPECT_FALSE(input.GetKeyUp(Key::Space));

    // Pressed and released between two frames: down and up in the same frame, never held.
    input.PressKey(Key::Escape);
    input.ReleaseKey(Key::Escape);
    EXPECT_TRUE(input.GetKeyDown(Key::Escape));
    EXPECT_TRUE(input.GetKeyUp(Key::Escape));
    EXPECT_FALSE(input.GetKey(Key::Escape));
}

TEST(Input, TheControlActionIsHeldWhileAnyOfItsKeysIs) {
    Input input;
    input.BeginFrame();
    input.PressKey(Key::Space);
    EXPECT_TRUE(input.GetActionDown(InputAction::Control));
    input.BeginFrame();
    input.PressKey(Key::GamepadA);  // a second key adds no second press
    EXPECT_FALSE(input.GetActionDown(InputAction::Control));
    input.BeginFrame();
    // The gamepad button still holds the action, so letting go of Space is no release. The action
    // goes up only with the last of its keys.
    input.ReleaseKey(Key::Space);
    EXPECT_FALSE(input.GetActionUp(InputAction::Control));
    EXPECT_TRUE(input.GetAction(InputAction::Control));
    input.BeginFrame();
    input.ReleaseKey(Key::GamepadA);
    EXPECT_TRUE(input.GetActionUp(InputAction::Control));
    EXPECT_FALSE(input.GetAction(InputAction::Control));

    for (Key key : {Key::UpArrow, Key::Escape, Key::GamepadStart}) {
        input.BeginFrame();
        input.PressKey(key);
        const InputAction action = key == Key::UpArrow ? InputAction::Control : InputAction::Back;
        EXPECT_TRUE(input.GetActionDown(action)) << ToString(key);
        EXPECT_FALSE(
            input.GetActionDown(action == InputAction::Control ? InputAction::Back : InputAction::Control));
        // The key must not stay down into the next pass: a held Escape would keep Back pressed,
        // and GamepadStart would then not count as a new press.
        input.ReleaseKey(key);
    }
}

TEST(Input, ReleaseAllLetsGoOfKeysAndCancelsTouches) {
    Input input;
    input.BeginFrame();
    input.PressKey(Key::Space);
    input.TouchDown(0, {1.0f, 1.0f});
    input.BeginFrame();
    input.ReleaseAll();
    EXPECT_FALSE(input.GetKey(Key::Space));
    EXPECT_TRUE(input.GetActionUp(InputAction::Control));
    // Canceled and not Ended, so that a reader can tell a touch that was taken away from a finger
    // that was lifted. Like an ended touch it is gone a frame later.
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
    input.BeginFrame();
    EXPECT_EQ(input.touchCount(), 0);
}

}  // namespace
}  // namespace engine
