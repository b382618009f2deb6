#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

#include "engine/input/Input.h"
#include "engine/math/Vector2.h"

namespace engine {

// What an input event asks of the platform itself rather than of the game.
enum class PlatformRequest { None, ToggleFullscreen, Screenshot };

// Maps SDL's input events onto Input:
//   the left mouse button as the touch Input::kMouseFingerId, and the mouse's moves with no button
//   down as Input's mouse position, until the window reports that the mouse left it (mouse events
//   SDL makes from touches are skipped);
//   SDL finger events as touches 1, 2, ... (the smallest free id while a finger is down);
//   keys and controller buttons as Keys (key repeats skipped); controllers are opened when plugged in
//   and closed when pulled, letting go of their buttons;
//   F11 and Alt+Enter ask for fullscreen, F12 for a screenshot.
// Positions become drawable pixels with the origin at the bottom left, so SetSizes must hold the
// window's size in points and its drawable size in pixels.
class SdlInputMapper {
public:
    SdlInputMapper() = default;
    ~SdlInputMapper();
    SdlInputMapper(const SdlInputMapper&) = delete;
    SdlInputMapper& operator=(const SdlInputMapper&) = delete;

    void SetSizes(Vector2 windowPoints, Vector2 drawablePixels);
    PlatformRequest Handle(const SDL_Event& event, Input& input);
    int openControllers() const { return static_cast<int>(controllers_.size()); }

private:
    struct Finger {
        SDL_FingerID sdl;
        int id;
    };
    struct Controller {
        SDL_JoystickID instance;
        SDL_GameController* controller;
    };
    Vector2 MousePixel(int x, int y) const;
    Vector2 FingerPixel(float x, float y) const;
    int FingerId(SDL_FingerID finger, bool allocate);
    void ControllerAdded(int deviceIndex);
    void ControllerRemoved(SDL_JoystickID instance, Input& input);

    Vector2 window_{1.0f, 1.0f};
    Vector2 drawable_{1.0f, 1.0f};
    std::vector<Finger> fingers_;
    std::vector<Controller> controllers_;
};

// The engine key for an SDL key or controller button, Key::None when the game does not read it.
Key KeyFromSdl(SDL_Keycode key);
Key KeyFromController(std::uint8_t button);

}  // namespace engine
