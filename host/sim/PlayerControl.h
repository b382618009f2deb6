#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/event/Subscription.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Pointer.h"
#include "host/sim/PlayerHand.h"

namespace content {
class RaceScreens;
}

namespace engine {
class Canvas;
class Graphic;
class UiSystem;
}  // namespace engine

namespace game {
class DragRaceManager;
class HoldButton;
}  // namespace game

namespace host::sim {

// Where the race's control stands on the sim's screen, found by one layout pass and kept for the
// run (every race loads the same HUD layout on the same screen).
struct ControlPlace {
    bool known = false;
    engine::Vector2 point;   // the control's centre, screen pixels
    bool reachable = false;  // a finger there hits the control itself
};

// The simulator's hand on the screens of one race.
//
// A finger on the race's control is delivered as the UI delivers a finger on it (enter and press
// when it lands, release and leave when it lifts) to the HUD's HoldButton at its centre: the HUD
// decides what a hold and a tap do (the tutorial closes and opens them), as for a player. The UI's
// raycast is skipped there, since a whole layout pass costs more than a race frame; it is checked
// once per run that the control's centre hits the control, and a press made while a screen above
// the HUD is up (pause, settings, result) goes through the UI, which gives it to that screen.
// Taps always go through the UI; clicks by name click the layout's button as a pointer would (only
// an active, interactable button reacts).
class PlayerControl final : public PlayerHand {
public:
    // Told the name of every button a click or a tap clicked.
    class Observer {
    public:
        virtual void OnClicked(std::string_view button) = 0;

    protected:
        ~Observer() = default;
    };

    PlayerControl(game::DragRaceManager& manager, content::RaceScreens& screens, engine::UiSystem& ui,
                  ControlPlace& place, Observer* observer);
    PlayerControl(PlayerControl&&) = default;
    PlayerControl(const PlayerControl&) = delete;
    PlayerControl& operator=(const PlayerControl&) = delete;

    // At a frame's start: lifts the fingers of the last frame's taps.
    void BeginFrame();

    bool controlReady() override;
    void Press() override;
    void Release() override;
    bool pressed() const override { return fingersDown_ > 0; }
    bool Click(std::string_view button) override;
    void Tap(engine::Vector2 referencePoint) override;

    // Whether the button of that name is on screen and reacts to a click.
    bool CanClick(std::string_view button) const;

private:
    static constexpr int kFirstUiFingerId = 100;
    struct UiFinger {
        engine::Pointer pointer;
        bool control = false;  // a finger on the control, lifted by Release
        bool endNextFrame = false;
        engine::Subscription onClick;  // tells the observer when the button a tap landed on clicks
    };

    game::HoldButton* Control() const;
    void FindControlPlace();
    // Whether a screen above the HUD is up, so that a finger goes to it rather than the control.
    bool ControlCovered();
    // One pass of the UI's pointers over the fingers it tracks; ended ones are dropped after it.
    void ProcessUiFingers();
    int NextUiFingerId() { return nextUiFingerId_++; }

    game::DragRaceManager& manager_;
    content::RaceScreens& screens_;
    engine::UiSystem& ui_;
    ControlPlace& place_;
    Observer* observer_;
    const engine::Canvas* controlCanvas_ = nullptr;
    std::vector<engine::Graphic*> coverScratch_;  // kept between presses: a press allocates nothing
    int fingersDown_ = 0;
    int directDown_ = 0;  // fingers delivered straight to the control, ids 0 to directDown_ - 1
    std::vector<UiFinger> uiFingers_;
    std::vector<engine::Pointer> pointers_;  // reused for every pass
    int nextUiFingerId_ = kFirstUiFingerId;
};

}  // namespace host::sim
