#pragma once

#include <vector>

#include "engine/input/Input.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace host {

// The race's one control as a person works it on a screen, until the HUD has a button of its own:
// a touch (the mouse is one) that goes down inside the control area presses it, as does the Control
// action (Space, Up, a controller's A); it is released once no such touch or key is down. A finger
// that lands while another holds is a press too (a tap that shifts). Touches that begin outside the
// area are not the control's, wherever they move.
class ScreenControl {
public:
    // The area in fractions of the screen, origin at the bottom left.
    explicit ScreenControl(engine::Rect area) : area_(area) {}

    struct Edges {
        int presses = 0;
        bool released = false;
    };
    // This frame's presses and whether the control was let go, from the frame's input on a screen
    // of screenSize pixels.
    Edges Read(const engine::Input& input, engine::Vector2 screenSize);
    bool held() const { return keyHeld_ || !fingers_.empty(); }
    const engine::Rect& area() const { return area_; }

private:
    engine::Rect area_;
    std::vector<int> fingers_;  // touches that began inside and are still down
    bool keyHeld_ = false;
};

}  // namespace host
