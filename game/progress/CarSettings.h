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
    std::string m_displayName;
    // The car's model: a glTF binary in the data folder ("Models/Car01.glb").
    std::string m_model;
    Colors m_colors;
};

}  // namespace game
