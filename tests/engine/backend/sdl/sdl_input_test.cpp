// SDL's own events, pushed through its queue, as the platform reads them into Input.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/backend/sdl/SdlInput.h"
#include "engine/input/TouchPointers.h"
#include "engine/log/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {

// Runs hand-built SDL events through SDL's real queue into one mapper and one Input. A test plays
// a frame by pushing events, calling Pump and checking the input, then calls BeginFrame before the
// next one, so that phases and key edges belong to a single frame.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        // Starting SDL can queue events of its own, such as one for a controller already plugged
        // into the machine. Left there, they would reach the first Pump and upset the counts of
        // touches and controllers.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // A window of 400 x 300 points drawn at twice the pixels, as on a high-DPI screen.
        mapper.SetSizes({400.0f, 300.0f}, {800.0f, 600.0f});
        input.BeginFrame();
    }
    void TearDown() override { SDL_Quit(); }

    // SDL copies the event into its queue, so a local one will do. A result of 1 means queued; 0
    // means an event filter dropped it, which must fail the test too.
    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    // Reads the queue as the platform does; returns the last request.
    PlatformRequest Pump() {
        PlatformRequest last = PlatformRequest::None;
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            const PlatformRequest request = mapper.Handle(event, input);
            // An event that asks for nothing leaves an earlier request standing, so the key
            // release after an F11 press, say, would not hide the request.
            last = request != PlatformRequest::None ? request : last;
        }
        return last;
    }
    // Takes window points counted from the top left, as SDL reports them. The buttons argument
    // matters for motion only: by default the left button is held, which makes a drag, and 0 makes
    // a hover.
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint32 buttons = SDL_BUTTON_LMASK) {
        SDL_Event event{};
        event.type = type;
        // SDL_Event is a union, so the values must go into the member that belongs to the type;
        // motion and button events lay out their fields differently.
        if (type == SDL_MOUSEMOTION) {
            event.motion.which = which;
            event.motion.x = x;
            event.motion.y = y;
            event.motion.state = buttons;
        } else {
            event.button.which = which;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
        }
        return event;
    }
    // Finger positions are fractions of the window from 0 to 1, with y counted down from the top,
    // unlike the mouse's points.
    static SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x;
        event.tfinger.y = y;
        return event;
    }
    static SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        event.key.repeat = repeat;
        return event;
    }

    SdlInputMapper mapper;
    Input input;
};

// The mouse is one touch in drawable pixels, origin at the bottom left.
TEST_F(SdlInputTest, TheMouseIsOneTouchInDrawablePixels) {
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 100, 50));
    Pump();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, Input::kMouseFingerId);
    // Twice the pixels makes (100, 50) points (200, 100) pixels from the top left; counted from
    // the bottom, y is 600 - 100 = 500.
    EXPECT_EQ(input.GetTouch(0).position, Vector2(200.0f, 500.0f));
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);

    input.BeginFrame();
    Push(Mouse(SDL_MOUSEMOTION, 110, 50));
    Pump();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    // Ten points to the right are 20 drawable pixels: the delta is scaled like the position.
    EXPECT_EQ(input.GetTouch(0).deltaPosition, Vector2(20.0f, 0.0f));

    input.BeginFrame();
    Push(Mouse(SDL_MOUSEBUTTONUP, 110, 50));
    Pump();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(SdlInputTest, MouseEventsMadeFromTouchesAreNotCountedTwice) {
    // SDL marks a mouse event it made up from a finger with this id. The finger sends its own
    // event as well, so taking both would give two touches for one tap.
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 100, 50, SDL_TOUCH_MOUSEID));
    Pump();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(SdlInputTest, FingersAreTouchesWithSmallIdsOfTheirOwn) {
    // SDL's finger ids can be any number; the mapper hands out 1, 2 and so on in the order the
    // fingers land.
    Push(Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f));
    Push(Finger(SDL_FINGERDOWN, 42, 0.75f, 0.0f));
    Pump();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 1);
    // 0.25 of 800 is 200, and half of 600 is 300 from either edge. The second finger, at y 0, is
    // at the very top and so gets the full 600.
    EXPECT_EQ(input.GetTouch(0).position, Vector2(200.0f, 300.0f));
    EXPECT_EQ(input.GetTouch(1).fingerId, 2);
    EXPECT_EQ(input.GetTouch(1).position, Vector2(600.0f, 600.0f));

    input.BeginFrame();
    Push(Finger(SDL_FINGERUP, 9001, 0.25f, 0.5f));
    Push(Finger(SDL_FINGERMOTION, 42, 0.5f, 0.0f));
    Pump();
    // A lifted finger stays in the list for the frame in which it ends, so finger 42 is still at
    // index 1 here.
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Moved);

    // The freed id is given to the next new finger.
    input.BeginFrame();
    Push(Finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f));
    Pump();
    ASSERT_EQ(input.touchCount(), 2);
    // Finger 42 has moved up to index 0 and keeps id 2, while the newcomer at index 1 gets id 1.
    // Index and id are different things: follow a finger by its id.
    EXPECT_EQ(input.GetTouch(1).fingerId, 1);
}

TEST_F(SdlInputTest, SpaceAndUpDriveTheRaceControlAndEscapeGoesBack) {
    Push(KeyEvent(SDL_KEYDOWN, SDLK_SPACE));
    Pump();
    EXPECT_TRUE(input.GetActionDown(InputAction::Control));
    input.BeginFrame();
    // Space hands over to Up within one frame. The key itself ends released, but the action stays
    // held because another of its keys is down.
    Push(KeyEvent(SDL_KEYDOWN, SDLK_SPACE, KMOD_NONE, 1));  // auto-repeat
    Push(KeyEvent(SDL_KEYUP, SDLK_SPACE));
    Push(KeyEvent(SDL_KEYDOWN, SDLK_UP));
    Pump();
    EXPECT_FALSE(input.GetKey(Key::Space));
    EXPECT_TRUE(input.GetAction(InputAction::Control));
    input.BeginFrame();
    Push(KeyEvent(SDL_KEYUP, SDLK_UP));
    Push(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
    Pump();
    // Up was the last key holding the action, so only now does the action report its release.
    EXPECT_TRUE(input.GetActionUp(InputAction::Control));
    EXPECT_TRUE(input.GetActionDown(InputAction::Back));
}

TEST_F(SdlInputTest, FullscreenAndScreenshotKeysAskThePlatform) {
    Push(KeyEvent(SDL_KEYDOWN, SDLK_F11));
    EXPECT_EQ(Pump(), PlatformRequest::ToggleFullscreen);
    // With Alt held, Return is taken as a request to the platform and kept from the game. The same
    // key without Alt goes through as an ordinary key press.
    Push(KeyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT));
    EXPECT_EQ(Pump(), PlatformRequest::ToggleFullscreen);
    EXPECT_FALSE(input.GetKey(Key::Return));
    Push(KeyEvent(SDL_KEYDOWN, SDLK_RETURN));
    EXPECT_EQ(Pump(), PlatformRequest::None);
    EXPECT_TRUE(input.GetKey(Key::Return));
    Push(KeyEvent(SDL_KEYDOWN, SDLK_F12));
    EXPECT_EQ(Pump(), PlatformRequest::Screenshot);
}

// A controller plugged in while the game runs (SDL's virtual joystick): it is opened, A and Start reach
// the game, and pulling it lets go of its buttons.
TEST_F(SdlInputTest, AControllerPluggedInDrivesTheControlAndLetsGoWhenPulled) {
    CaptureLogSink log;
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    // Attaching gives a device index, or a negative number where SDL cannot make virtual
    // joysticks; that is no failure of the mapper, so the test is skipped.
    if (index < 0) {
        GTEST_SKIP() << "SDL has no virtual joysticks here: " << SDL_GetError();
    }
    // Attaching queues a device event, and the mapper opens the controller when it reads it. The
    // lookup below finds opened joysticks only, so it has to come after this Pump.
    Pump();
    ASSERT_EQ(mapper.openControllers(), 1);
    EXPECT_EQ(log.Count(LogLevel::Info, "Game controller connected"), 1);
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(joystick, nullptr);

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    // Setting a virtual button only stores its state; the update turns it into an event that Pump
    // can read.
    SDL_GameControllerUpdate();
    Pump();
    EXPECT_TRUE(input.GetKeyDown(Key::GamepadA));
    EXPECT_TRUE(input.GetActionDown(InputAction::Control));

    input.BeginFrame();
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, SDL_PRESSED);
    SDL_GameControllerUpdate();
    Pump();
    EXPECT_TRUE(input.GetActionDown(InputAction::Back));

    input.BeginFrame();
    // Button A is still held at this point and no release was sent, so the key and action going up
    // below come from the unplugging alone.
    SDL_JoystickDetachVirtual(index);
    Pump();
    EXPECT_EQ(mapper.openControllers(), 0);
    EXPECT_FALSE(input.GetKey(Key::GamepadA));
    EXPECT_TRUE(input.GetActionUp(InputAction::Control));
}

// SDL's events all the way to the UI's buttons, as the desktop game's input hook passes them: the
// window counts y down from its top, the UI up from its bottom.
class SdlToButtons : public SdlInputTest {
protected:
    void SetUp() override {
        // The base starts SDL and begins the first input frame, which the events pushed by the
        // tests rely on.
        SdlInputTest::SetUp();
        // The same size as the drawable in the base fixture, so touch pixels and UI positions
        // agree without further scaling.
        ui.SetScreen({800.0f, 600.0f});
        // With a constant pixel size, Top covers x 0 to 200 and y 500 to 600, and Bottom the same
        // x and y 0 to 100, counted from the bottom left.
        const LoadedLayout layout = ParseLayout(scene, R"({
          "canvas": {"name": "Menu", "scaleMode": "constantPixelSize"},
          "elements": [
            {"name": "Top", "type": "button", "anchor": [0, 1], "pivot": [0, 1], "size": [200, 100]},
            {"name": "Bottom", "type": "button", "anchor": [0, 0], "pivot": [0, 0], "size": [200, 100]}
          ]})",
                                                "UI/Menu.json", ui);
        top = layout.Find<Button>("Top");
        bottom = layout.Find<Button>("Bottom");
        top->m_onClick.AddListener([this] { clicks.push_back("Top"); });
        bottom->m_onClick.AddListener([this] { clicks.push_back("Bottom"); });
    }
    // Reads the queued events, hands the frame's pointers to the UI, starts the next frame.
    void Frame() {
        Pump();
        ui.ProcessPointers(ReadPointers(input, pointers));
        // Comes last, because the UI has to see this frame's presses and releases before they are
        // cleared.
        input.BeginFrame();
    }
    static SDL_Event WindowEvent(Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        return event;
    }

    // Members are initialised in this order: the scene is made by the engine and the UI takes the
    // measurer, so each must follow what it uses.
    Engine engine;
    Scene& scene = engine.CreateScene("Menu");
    FixedAdvanceTextMeasurer measurer;
    UiSystem ui{measurer};
    std::vector<Pointer> pointers;
    Button* top = nullptr;
    Button* bottom = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(SdlToButtons, AMouseClickNearTheWindowsTopClicksTheTopButton) {
    // Points (50, 20) are pixels (100, 40) from the top: 560 up from the bottom of 600.
    Push(Mouse(SDL_MOUSEMOTION, 50, 20, 0, 0));
    Frame();
    EXPECT_EQ(top->currentState(), SelectionState::Highlighted) << "hovered with no button down";
    EXPECT_EQ(bottom->currentState(), SelectionState::Normal);
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 50, 20));
    Frame();
    EXPECT_EQ(top->currentState(), SelectionState::Pressed);
    // Two points away from the press is (104, 44) pixels from the top left, still inside the
    // button, so the small slip counts as a click.
    Push(Mouse(SDL_MOUSEBUTTONUP, 52, 22));
    Frame();
    EXPECT_EQ(clicks, std::vector<std::string>{"Top"});
    EXPECT_EQ(top->currentState(), SelectionState::Highlighted) << "the mouse is still over it";
    // No motion event tells that the mouse has gone, so without this event the button would stay
    // highlighted.
    Push(WindowEvent(SDL_WINDOWEVENT_LEAVE));
    Frame();
    EXPECT_EQ(top->currentState(), SelectionState::Normal) << "the mouse left the window";
    EXPECT_EQ(ui.trackedPointers(), 0);
}

TEST_F(SdlToButtons, AFingerTapNearTheBottomClicksTheBottomButtonAndEachFingerCountsAlone) {
    // 0.125 of 800 is x 100 and 0.95 down of 600 leaves y 30, inside Bottom. Down and up are
    // queued together, so a tap shorter than a frame must not be lost; the click has to be there
    // after two frames.
    Push(Finger(SDL_FINGERDOWN, 77, 0.125f, 0.95f));
    Push(Finger(SDL_FINGERUP, 77, 0.125f, 0.95f));
    Frame();
    Frame();
    EXPECT_EQ(clicks, std::vector<std::string>{"Bottom"});

    // One finger on each button; the one that slides off clicks nothing.
    Push(Finger(SDL_FINGERDOWN, 5, 0.1f, 0.05f));
    Push(Finger(SDL_FINGERDOWN, 6, 0.1f, 0.95f));
    Frame();
    EXPECT_EQ(top->currentState(), SelectionState::Pressed);
    EXPECT_EQ(bottom->currentState(), SelectionState::Pressed);
    // 0.6 of 800 is x 480, well past the button's right edge at 200. The other finger lifts over
    // its own button in the same frame, and the two must not be mixed up.
    Push(Finger(SDL_FINGERMOTION, 5, 0.6f, 0.05f));
    Push(Finger(SDL_FINGERUP, 6, 0.1f, 0.95f));
    Frame();
    Push(Finger(SDL_FINGERUP, 5, 0.6f, 0.05f));
    Frame();
    // The second entry is finger 6's. Finger 5 pressed Top but was let go outside it, so Top never
    // appears.
    EXPECT_EQ(clicks, (std::vector<std::string>{"Bottom", "Bottom"}));
    EXPECT_EQ(ui.trackedPointers(), 0);
}

}  // namespace
}  // namespace engine
