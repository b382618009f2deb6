#pragma once

#include <string_view>

#include "engine/math/Vector2.h"

namespace host::sim {

// What a player does to the game's screens, as a front end carries it out: a finger on the race's
// one control, a button clicked by its layout name, a tap anywhere on the screen. The simulator's
// hand delivers pointer events itself; a windowed front end's writes touches into its input.
class PlayerHand {
public:
    virtual ~PlayerHand() = default;

    // Whether the race's control is on screen and the race has placed the player's car.
    virtual bool controlReady() = 0;
    // A finger lands on the control: it holds it and taps it. A second press while one is down is a
    // second finger (one more tap, the hold goes on).
    virtual void Press() = 0;
    // Every finger on the control lifts.
    virtual void Release() = 0;
    virtual bool pressed() const = 0;
    // Clicks the button of that name or path as a pointer would; false when there is none or it does
    // not react (hidden, disabled or greyed).
    virtual bool Click(std::string_view button) = 0;
    // A finger taps at a point of the 1920 x 1080 reference screen (y up): down now, up in the next
    // frame, as a quick tap reaches the UI.
    virtual void Tap(engine::Vector2 referencePoint) = 0;
};

}  // namespace host::sim
