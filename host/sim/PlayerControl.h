#pragma once

namespace engine {
class SceneObject;
}

namespace game {
class CarPlayer;
class DragRaceManager;
}  // namespace game

namespace host::sim {

// The race's one touch control as a player works it: a press is a hold and a tap together (the
// finger lands on the control), a release is the finger leaving it.
class PlayerControl {
public:
    explicit PlayerControl(game::DragRaceManager& manager) : manager_(manager) {}

    void Press();
    void Release();
    bool pressed() const { return pressed_; }
    // Whether the race has placed the player's car, whose driver the control works.
    bool available() { return Player() != nullptr; }

private:
    game::CarPlayer* Player();

    game::DragRaceManager& manager_;
    const engine::SceneObject* carObject_ = nullptr;  // the player's car and its driver, looked up once
    game::CarPlayer* player_ = nullptr;
    bool pressed_ = false;
};

}  // namespace host::sim
