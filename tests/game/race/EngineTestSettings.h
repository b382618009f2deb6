#pragma once

#include <memory>
#include <vector>

#include "game/race/CarEngineByLevel.h"
#include "game/race/CarEngineSettings.h"

namespace game::test {

// A slow engine for drive-model tests: the gauge moves by well under a grading band per frame, so
// "step until the gauge reaches x" lands inside the band that holds x.
inline CarEngineSettings SlowEngineSettings() {
    CarEngineSettings settings;
    settings.m_gearPower = {1.0f, 2.0f, 3.0f, 4.0f};
    settings.m_gearAcceleration = {0.2f, 0.2f, 0.2f, 0.2f};
    settings.m_drag = 0.05f;
    settings.m_sqrDrag = 0.002f;
    settings.m_nitroScaleAcceleration = 1.0f;
    settings.m_nitroAdditionalSpeed = 0.5f;
    return settings;
}

inline std::shared_ptr<const CarEngineByLevel> EngineData(const CarEngineSettings& settings) {
    return std::make_shared<const CarEngineByLevel>(settings, settings, 0.0f, 0.0f, 0.0f);
}

}  // namespace game::test
