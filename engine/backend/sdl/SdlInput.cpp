/*
 * Turns SDL events into calls on Input, and hands back a request where the event concerns the
 * window or a screenshot instead. Mouse and finger positions are scaled by the sizes last given to
 * SetSizes and flipped to a bottom-left origin. Two lists carry state between events: the fingers
 * now down with their small ids, and the controllers now open with their SDL handles. Both are
 * looked up by SDL's own ids, so an event for an unknown finger's move or an unknown controller's
 * removal does nothing.
 */
#include "engine/backend/sdl/SdlInput.h"

#include <algorithm>
#include <string>

#include "engine/log/Log.h"

namespace engine {

// Keys that share a case are one key to the game: Enter on the main block and on the keypad both
// give Return.
Key KeyFromSdl(SDL_Keycode key) {
    switch (key) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_UP:
            return Key::UpArrow;
        case SDLK_DOWN:
            return Key::DownArrow;
        case SDLK_LEFT:
            return Key::LeftArrow;
        case SDLK_RIGHT:
            return Key::RightArrow;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:  // a phone's back button
            return Key::Escape;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_F11:
            return Key::F11;
        case SDLK_F12:
            return Key::F12;
        default:
            return Key::None;
    }
}

Key KeyFromController(std::uint8_t button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return Key::GamepadA;
        case SDL_CONTROLLER_BUTTON_B:
            return Key::GamepadB;
        case SDL_CONTROLLER_BUTTON_START:
            return Key::GamepadStart;
        case SDL_CONTROLLER_BUTTON_BACK:
            return Key::GamepadBack;
        default:
            return Key::None;
    }
}

// Closes the handles still open, so the mapper has to be destroyed before SDL is shut down.
SdlInputMapper::~SdlInputMapper() {
    for (const Controller& c : controllers_) {
        SDL_GameControllerClose(c.controller);
    }
}

// Sizes are held at 1 or more because MousePixel divides by the window's size; a size reported as
// 0 would otherwise divide by zero.
void SdlInputMapper::SetSizes(Vector2 windowPoints, Vector2 drawablePixels) {
    window_ = {std::max(windowPoints.x, 1.0f), std::max(windowPoints.y, 1.0f)};
    drawable_ = {std::max(drawablePixels.x, 1.0f), std::max(drawablePixels.y, 1.0f)};
}

// Scales points to pixels, then flips y. With a window of 800 x 600 points and 1600 x 1200 pixels,
// the mouse at (100, 50) scales to (200, 100) and gives (200, 1100).
Vector2 SdlInputMapper::MousePixel(int x, int y) const {
    const float px = static_cast<float>(x) * drawable_.x / window_.x;
    const float py = static_cast<float>(y) * drawable_.y / window_.y;
    return {px, drawable_.y - py};
}

// SDL gives finger positions as fractions of the window from its top left, so only the drawable
// size is needed: (0.25, 0.25) on 1600 x 1200 pixels gives (400, 900).
Vector2 SdlInputMapper::FingerPixel(float x, float y) const {
    return {x * drawable_.x, (1.0f - y) * drawable_.y};
}

// Finds the id of a finger already down. An unknown finger gets a new id when allocate is set,
// else -1, which callers tell from a real id because those start at 1.
int SdlInputMapper::FingerId(SDL_FingerID finger, bool allocate) {
    for (const Finger& f : fingers_) {
        if (f.sdl == finger) {
            return f.id;
        }
    }
    if (!allocate) {
        return -1;
    }
    int id = 1;
    // Tries 1, 2, ... until no finger holds the number: with 1 and 3 in use the new finger gets 2.
    while (std::any_of(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.id == id; })) {
        ++id;
    }
    fingers_.push_back({finger, id});
    return id;
}

// Takes a device index, which is what SDL's added event carries and which can shift as devices
// come and go. The list therefore stores the instance id, which stays with the controller while it
// is connected.
void SdlInputMapper::ControllerAdded(int deviceIndex) {
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (std::any_of(controllers_.begin(), controllers_.end(),
                    [&](const Controller& c) { return c.instance == instance; })) {
        return;  // SDL reports controllers present at start-up once more
    }
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        log::Warning(std::string("A game controller was plugged in but cannot be opened: ") + SDL_GetError());
        return;
    }
    controllers_.push_back({SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)), controller});
    const char* name = SDL_GameControllerName(controller);
    log::Info(std::string("Game controller connected: ") + (name ? name : "unnamed"));
}

// Takes an instance id, unlike ControllerAdded: SDL's removed event carries that in the same
// field. A controller that never opened is not in the list and is passed over.
void SdlInputMapper::ControllerRemoved(SDL_JoystickID instance, Input& input) {
    const auto found = std::find_if(controllers_.begin(), controllers_.end(),
                                    [&](const Controller& c) { return c.instance == instance; });
    if (found == controllers_.end()) {
        return;
    }
    SDL_GameControllerClose(found->controller);
    controllers_.erase(found);
    // All controllers press the same four keys, so these are let go when the last one is gone;
    // doing it earlier could drop a button still held on another.
    if (controllers_.empty()) {
        for (Key key : {Key::GamepadA, Key::GamepadB, Key::GamepadStart, Key::GamepadBack}) {
            input.ReleaseKey(key);
        }
    }
    log::Info("Game controller disconnected");
}

// Feeds one event to Input. The result is None except for the keys that ask something of the
// platform, and events not listed here are ignored.
PlatformRequest SdlInputMapper::Handle(const SDL_Event& event, Input& input) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                const Vector2 at = MousePixel(event.button.x, event.button.y);
                if (event.type == SDL_MOUSEBUTTONDOWN) {
                    input.TouchDown(Input::kMouseFingerId, at);
                } else {
                    input.TouchUp(Input::kMouseFingerId, at);
                }
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                const Vector2 at = MousePixel(event.motion.x, event.motion.y);
                // The state holds the buttons down during the move: with the left one it drags the
                // touch, and with none or only others it moves the mouse position.
                if ((event.motion.state & SDL_BUTTON_LMASK) != 0) {
                    input.TouchMove(Input::kMouseFingerId, at);
                } else {
                    input.MouseMove(at);
                }
            }
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
                input.MouseLeave();
            }
            break;
        case SDL_FINGERDOWN:
            input.TouchDown(FingerId(event.tfinger.fingerId, true),
                            FingerPixel(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            // A finger whose press was not seen gives -1 and is skipped, so Input gets no move for
            // a touch that never began.
            if (const int id = FingerId(event.tfinger.fingerId, false); id > 0) {
                input.TouchMove(id, FingerPixel(event.tfinger.x, event.tfinger.y));
            }
            break;
        case SDL_FINGERUP:
            if (const int id = FingerId(event.tfinger.fingerId, false); id > 0) {
                input.TouchUp(id, FingerPixel(event.tfinger.x, event.tfinger.y));
                // The entry goes only after TouchUp has used its id; from here the next finger
                // down may take that number.
                std::erase_if(fingers_, [&](const Finger& f) { return f.sdl == event.tfinger.fingerId; });
            }
            break;
        case SDL_KEYDOWN: {
            if (event.key.repeat != 0) {
                break;
            }
            const SDL_Keycode sym = event.key.keysym.sym;
            // Tested before PressKey, so the game does not see a Return press when Alt+Enter
            // switches fullscreen. F11 and F12 below do reach Input as well as making their
            // request.
            if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (event.key.keysym.mod & KMOD_ALT) != 0) {
                return PlatformRequest::ToggleFullscreen;
            }
            input.PressKey(KeyFromSdl(sym));
            if (sym == SDLK_F11) {
                return PlatformRequest::ToggleFullscreen;
            }
            if (sym == SDLK_F12) {
                return PlatformRequest::Screenshot;
            }
            break;
        }
        case SDL_KEYUP:
            input.ReleaseKey(KeyFromSdl(event.key.keysym.sym));
            break;
        case SDL_CONTROLLERDEVICEADDED:
            ControllerAdded(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            ControllerRemoved(event.cdevice.which, input);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            input.PressKey(KeyFromController(event.cbutton.button));
            break;
        case SDL_CONTROLLERBUTTONUP:
            input.ReleaseKey(KeyFromController(event.cbutton.button));
            break;
        default:
            break;
    }
    return PlatformRequest::None;
}

}  // namespace engine
