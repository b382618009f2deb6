#pragma once

namespace game {
class DragRaceManager;
}

namespace content::sim {

// The race's one touch control as a player works it: a press is a hold and a tap together (the
// finger lands on the control), a release is the finger leaving it.
class PlayerControl {
public:
    explicit PlayerControl(game::DragRaceManager& manager) : manager_(manager) {}

    void Press();
    void Release();
    bool pressed() const { return pressed_; }

private:
    game::DragRaceManager& manager_;
    bool pressed_ = false;
};

}  // namespace content::sim
