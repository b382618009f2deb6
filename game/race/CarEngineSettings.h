#pragma once

#include <string_view>
#include <vector>

namespace game {

// Designer tuning of one engine: the low and the high engine of a race set-up. Gear 0 is the
// standing start gear; both tables hold one entry per gear.
struct CarEngineSettings {
    float m_gearPowerScale = 1.0f;
    // Per gear: the traction the car tends to while gas is held.
    std::vector<float> m_gearPower;
    float m_gearAccelationScale = 1.0f;
    // Per gear: how fast traction moves toward its goal, traction units per second.
    std::vector<float> m_gearAcceleration;
    float m_drag = 0.0f;
    float m_sqrDrag = 0.0f;
    float m_nitroScaleAcceleration = 0.0f;
    float m_nitroAdditionalSpeed = 0.0f;
    // Grading bands of the rev gauge at a shift.
    float m_nitroNiceRange = 0.85f;
    float m_nitroCoolRange = 0.875f;
    float m_nitroExcellentRange = 0.895f;
    float m_nitroExcellentValue = 0.905f;

    // Reads the settings asset at `assetPath`: both tables are required, the other fields keep their
    // defaults when absent. Tables of unequal length are logged as an error naming the file.
    // Throws engine::AssetError naming the file and field.
    static CarEngineSettings FromAsset(std::string_view assetPath);
};

}  // namespace game
