// The race's one control on a screen: which touches and keys press it and when it is let go.
#include "host/play/ScreenControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace host {
namespace {

// Positions are in pixels with y growing upwards. The control's area in the table tests is the
// lower half, y from 0 to 250 here, so a y of 100 is inside and one of 400 is outside.
const engine::Vector2 kScreen{1000.0f, 500.0f};
const engine::Vector2 kInside{500.0f, 100.0f};   // the lower half is the control
const engine::Vector2 kOutside{500.0f, 400.0f};  // the upper half is not

// One frame of a case: the input events to send, then what Read must report. The presses are a
// count, since several can begin during one touch or key hold, while released is true just in the
// frame that lets go and held is the state after the read.
struct Frame {
    std::function<void(engine::Input&)> events;
    int presses;
    bool released;
    bool held;
};

// The frames of a case share one Input and one control, so each frame starts from the state the
// previous one left.
struct Case {
    std::string name;
    std::vector<Frame> frames;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name as the parameter
// instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class ScreenControlCases : public ::testing::TestWithParam<Case> {};

TEST_P(ScreenControlCases, PressesAndReleases) {
    engine::Input input;
    // The area is x, y, width and height as fractions of the screen, here the full width and the
    // lower half.
    ScreenControl control({0.0f, 0.0f, 1.0f, 0.5f});
    int frame = 0;
    for (const Frame& expected : GetParam().frames) {
        // Has to come before the events: it starts a new frame of input, so calling it after them
        // would lose this frame's presses and releases.
        input.BeginFrame();
        expected.events(input);
        const ScreenControl::Edges edges = control.Read(input, kScreen);
        EXPECT_EQ(edges.presses, expected.presses) << "frame " << frame;
        EXPECT_EQ(edges.released, expected.released) << "frame " << frame;
        EXPECT_EQ(control.held(), expected.held) << "frame " << frame;
        ++frame;
    }
}

// A frame without events shows that a finger or key still down is not counted as a second press,
// and it gives a quick tap the frame in which its release is reported.
const auto kNothing = [](engine::Input&) {};

// A touch belongs to the control or not by where it began. Finger 1 put down at y 100 still holds
// after moving to y 400 and releases there, while one put down at y 400 stays ignored at y 100.
INSTANTIATE_TEST_SUITE_P(
    Touches, ScreenControlCases,
    ::testing::Values(Case{"AFingerInsideHoldsUntilLifted",
                           {{[](engine::Input& in) { in.TouchDown(1, kInside); }, 1, false, true},
                            {kNothing, 0, false, true},
                            {[](engine::Input& in) { in.TouchMove(1, kOutside); }, 0, false, true},
                            {[](engine::Input& in) { in.TouchUp(1, kOutside); }, 0, true, false},
                            {kNothing, 0, false, false}}},
                      Case{"AFingerOutsideIsNotTheControlsEvenWhenItMovesIn",
                           {{[](engine::Input& in) { in.TouchDown(1, kOutside); }, 0, false, false},
                            {[](engine::Input& in) { in.TouchMove(1, kInside); }, 0, false, false},
                            {[](engine::Input& in) { in.TouchUp(1, kInside); }, 0, false, false}}},
                      Case{"AQuickTapPressesThenLetsGoInTheNextFrame",
                           {{[](engine::Input& in) {
                                 // Both events fall in one frame, yet the read reports a press
                                 // with the control held; the release follows in the next frame,
                                 // so a tap is held for one frame.
                                 in.TouchDown(engine::Input::kMouseFingerId, kInside);
                                 in.TouchUp(engine::Input::kMouseFingerId, kInside);
                             },
                             1, false, true},
                            {kNothing, 0, true, false}}},
                      Case{"ASecondFingerIsAnotherPressAndTheControlHoldsUntilBothAreUp",
                           {{[](engine::Input& in) { in.TouchDown(1, kInside); }, 1, false, true},
                            {[](engine::Input& in) { in.TouchDown(2, kInside); }, 1, false, true},
                            {[](engine::Input& in) { in.TouchUp(1, kInside); }, 0, false, true},
                            {[](engine::Input& in) { in.TouchUp(2, kInside); }, 0, true, false}}},
                      Case{"LosingTheFocusCancelsTheTouchAndLetsGo",
                           {{[](engine::Input& in) { in.TouchDown(1, kInside); }, 1, false, true},
                            {[](engine::Input& in) { in.ReleaseAll(); }, 0, true, false}}}));

// Keys and touches share one held state. Space pressed while a finger holds counts as another
// press, but letting it go releases nothing until the finger is lifted too.
INSTANTIATE_TEST_SUITE_P(
    Keys, ScreenControlCases,
    ::testing::Values(Case{"SpaceHoldsWhileDown",
                           {{[](engine::Input& in) { in.PressKey(engine::Key::Space); }, 1, false, true},
                            {kNothing, 0, false, true},
                            {[](engine::Input& in) { in.ReleaseKey(engine::Key::Space); }, 0, true, false}}},
                      Case{"UpAndAControllersAAreTheControlToo",
                           {{[](engine::Input& in) { in.PressKey(engine::Key::UpArrow); }, 1, false, true},
                            {[](engine::Input& in) { in.ReleaseKey(engine::Key::UpArrow); }, 0, true, false},
                            {[](engine::Input& in) { in.PressKey(engine::Key::GamepadA); }, 1, false, true},
                            // Handing the control from one of its keys to another in a frame keeps it held.
                            {[](engine::Input& in) {
                                 // The release and the new press cancel out: no press, no release,
                                 // and the control stays held.
                                 in.ReleaseKey(engine::Key::GamepadA);
                                 in.PressKey(engine::Key::Space);
                             },
                             0, false, true},
                            {[](engine::Input& in) { in.ReleaseKey(engine::Key::Space); }, 0, true, false}}},
                      Case{"AKeyTappedWithinOneFrameIsAPressAndARelease",
                           {{[](engine::Input& in) {
                                 // Unlike a quick touch, a key pressed and let go in one frame
                                 // reports both edges at once and leaves the control not held.
                                 in.PressKey(engine::Key::Space);
                                 in.ReleaseKey(engine::Key::Space);
                             },
                             1, true, false}}},
                      Case{"AKeyUpWhileAFingerHoldsDoesNotLetGo",
                           {{[](engine::Input& in) { in.TouchDown(1, kInside); }, 1, false, true},
                            {[](engine::Input& in) { in.PressKey(engine::Key::Space); }, 1, false, true},
                            {[](engine::Input& in) { in.ReleaseKey(engine::Key::Space); }, 0, false, true},
                            {[](engine::Input& in) { in.TouchUp(1, kInside); }, 0, true, false}}},
                      Case{
                          "EscapeIsNotTheControl",
                          {{[](engine::Input& in) { in.PressKey(engine::Key::Escape); }, 0, false, false}}}));

TEST(ScreenControl, TheAreaScalesWithTheScreen) {
    engine::Input input;
    // On the 1000 by 500 screen the area covers x from 800 to 1000 and y from 0 to 100, so the
    // touch at (850, 50) is inside.
    ScreenControl control({0.8f, 0.0f, 0.2f, 0.2f});  // a button in the bottom right corner
    input.TouchDown(1, {850.0f, 50.0f});
    EXPECT_EQ(control.Read(input, {1000.0f, 500.0f}).presses, 1);
    input.BeginFrame();
    // A new finger is needed, because a touch is judged where it begins. At 2000 by 1000 the area
    // starts at x 1600, so the same point now misses it.
    input.TouchDown(2, {850.0f, 50.0f});
    EXPECT_EQ(control.Read(input, {2000.0f, 1000.0f}).presses, 0) << "left of the corner on a larger screen";
}

}  // namespace
}  // namespace host
