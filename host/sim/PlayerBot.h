#pragma once

#include <cstdint>
#include <optional>

#include "engine/random/Random.h"
#include "game/race/TransmissionUpRarity.h"

namespace engine {
class SceneObject;
}

namespace game {
class CarEngine;
class DragRaceManager;
}  // namespace game

namespace host::sim {

class PlayerControl;

// Plays a race like a person at the control, watching only the rev gauge: holds to rev before
// "GO" and keeps the gauge in the grading bands by lifting and pressing again, then taps when the
// gauge reaches its aim, lifting the finger in between.
//
// With a skill, the aim is the Excellent band: skill 1 taps in the first frame the gauge is in it
// (or, when the next frame would jump past it, at once), lower skills spread their aims around the
// band's middle (a normal spread of 0.12 x (1 - skill)). With a grade, every aim is that grade the
// way the AI aims at a learned grade (Normal anywhere from half the Nice edge to just below it).
// In the first race it passes the tutorial as a new player would: it holds while the hold hint is
// shown, taps when the tap hint is, and waits in a shift lesson until the lesson takes a tap.
// Its draws come from its own generator, so the race's random stream is the same as a replay's.
class PlayerBot {
public:
    PlayerBot(float skill, std::optional<game::TransmissionUpRarity> grade, std::uint64_t seed);

    // One frame's input; sceneTime is unscaled seconds since the race scene started.
    void Act(double sceneTime, const game::DragRaceManager& manager, PlayerControl& control);

private:
    float DrawAim(const game::CarEngine& car);
    float DrawRevAim(const game::CarEngine& car);
    bool ShouldShift(const game::CarEngine& car, float gauge) const;

    const engine::SceneObject* carObject_ = nullptr;  // the player's car and its engine, looked up once
    const game::CarEngine* car_ = nullptr;
    float skill_;
    std::optional<game::TransmissionUpRarity> grade_;
    engine::RandomGenerator random_;
    float revAim_ = -1.0f;
    float shiftAim_ = -1.0f;
    int aimGear_ = -1;
    float lastGauge_ = 0.0f;
    int lastGear_ = -1;
    float riseStep_ = 0.01f;  // the gauge's change per frame, held and released, as last seen
    float fallStep_ = 0.005f;
    double holdSince_ = 0.0;
};

}  // namespace host::sim
