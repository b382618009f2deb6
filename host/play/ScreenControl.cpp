#include "host/play/ScreenControl.h"

#include <algorithm>

namespace host {

ScreenControl::Edges ScreenControl::Read(const engine::Input& input, engine::Vector2 screenSize) {
    const bool wasHeld = held();
    Edges edges;
    const engine::Rect pixels(area_.x * screenSize.x, area_.y * screenSize.y, area_.width * screenSize.x,
                              area_.height * screenSize.y);
    for (const engine::Touch& touch : input.touches()) {
        const auto mine = std::find(fingers_.begin(), fingers_.end(), touch.fingerId);
        if (touch.phase == engine::TouchPhase::Began && mine == fingers_.end() &&
            pixels.Contains(touch.position)) {
            fingers_.push_back(touch.fingerId);
            ++edges.presses;
        }
    }
    // A touch that began and ended within one frame shows Began now and Ended in the next frame, so
    // a quick tap is held for one frame and then let go.
    std::erase_if(fingers_, [&](int finger) {
        for (const engine::Touch& touch : input.touches()) {
            if (touch.fingerId == finger) {
                return touch.phase == engine::TouchPhase::Ended ||
                       touch.phase == engine::TouchPhase::Canceled;
            }
        }
        return true;  // gone without an end (the input was reset)
    });
    if (input.GetActionDown(engine::InputAction::Control)) {
        ++edges.presses;
    }
    keyHeld_ = input.GetAction(engine::InputAction::Control);
    // A key pressed and released within one frame is a tap: pressed, then let go.
    edges.released = (wasHeld || edges.presses > 0) && !held();
    return edges;
}

}  // namespace host
