#pragma once

#include <string>

#include "engine/math/Color.h"

namespace game {

// The identity of one car, one settings asset per car. The looks are what screens show of it.
struct CarSettings {
    int m_id = 0;                // ids of a roster run without gaps from the smallest to the largest
    bool m_isGoldenCar = false;  // open from the start, never drawn as a random unlock

    struct Colors {
        engine::Color m_body;
        engine::Color m_accent;
        engine::Color m_glass;
        engine::Color m_wheels;
    };
    // The clips the car view's sources play, by the names of the game's clips ("engine_loop_muscle"
    // for Audio/engine_loop_muscle.wav): the engine's class decides how the car sounds.
    struct Sounds {
        std::string m_idle;               // the garage's idle engine
        std::string m_raceStart;          // the launch
        std::string m_engineLoop;         // the engine, pitched with the revs and the gear
        std::string m_engineLoopRedZone;  // over-revving
        std::string m_switchGear;
        std::string m_switchGearBad;  // a Bad shift
        std::string m_nitroStart;
        std::string m_nitroLoop;
    };
    std::string m_displayName;
    // The car's model: a glTF binary in the data folder ("Models/Car01.glb").
    std::string m_model;
    Colors m_colors;
    Sounds m_sounds;
};

}  // namespace game
