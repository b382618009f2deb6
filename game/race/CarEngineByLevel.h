#pragma once

#include <vector>

#include "game/race/CarEngineSettings.h"

namespace game {

// The engine parameters of one car for one race, interpolated between the low and the high engine
// by the three upgrade levels (fractions, nominally 0...1):
// - the speed level moves the gear powers, drag and the scale of the nitro traction;
// - the engine level moves how fast traction builds;
// - the nitro level moves nitro strength and the grading bands.
// Immutable once built; one instance may be shared by several cars.
class CarEngineByLevel {
public:
    CarEngineByLevel(const CarEngineSettings& carEngineLowLevel, const CarEngineSettings& carEngineHighLevel,
                     float engineLevel, float speedLevel, float nitroLevel);

    const std::vector<float>& m_gearPower() const { return m_gearPower_; }
    const std::vector<float>& m_gearAcceleration() const { return m_gearAcceleration_; }
    float m_drag() const { return m_drag_; }
    float m_sqrDrag() const { return m_sqrDrag_; }
    float m_nitroScaleAcceleration() const { return m_nitroScaleAcceleration_; }
    float m_nitroAdditionalSpeed() const { return m_nitroAdditionalSpeed_; }
    float m_nitroNiceRange() const { return m_nitroNiceRange_; }
    float m_nitroCoolRange() const { return m_nitroCoolRange_; }
    float m_nitroExcellentRange() const { return m_nitroExcellentRange_; }
    float m_nitroExcellentValue() const { return m_nitroExcellentValue_; }

private:
    std::vector<float> m_gearPower_;
    std::vector<float> m_gearAcceleration_;
    float m_drag_ = 0.0f;
    float m_sqrDrag_ = 0.0f;
    float m_nitroScaleAcceleration_ = 0.0f;
    float m_nitroAdditionalSpeed_ = 0.0f;
    float m_nitroNiceRange_ = 0.0f;
    float m_nitroCoolRange_ = 0.0f;
    float m_nitroExcellentRange_ = 0.0f;
    float m_nitroExcellentValue_ = 0.0f;
};

}  // namespace game
