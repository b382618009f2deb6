/*
 * Computes one car's engine parameters once, in the constructor, by blending a low and a high
 * settings set. The three levels act on separate groups: speed on gear power and drag, engine on
 * gear acceleration, nitro on the boost and the shift grade bands. CarEngine then reads the
 * results while it runs.
 */
#include "game/race/CarEngineByLevel.h"

#include <fmt/format.h>

#include "engine/math/MathUtil.h"
#include "game/core/Log.h"

namespace game {

namespace {
// LerpUnclamped per entry of the low table, times scale. A high table shorter than the low one
// (a broken asset) falls back to the low entry instead of reading past its end.
std::vector<float> LerpTable(const std::vector<float>& low, const std::vector<float>& high, float t,
                             float scale) {
    // The low table sets the length, so extra entries in a longer high table are ignored.
    std::vector<float> result(low.size());
    for (std::size_t i = 0; i < low.size(); ++i) {
        const float highValue = i < high.size() ? high[i] : low[i];
        // Low 10, high 20 and scale 2 give 30 at t = 0.5; t = 1.5 extrapolates to 50.
        result[i] = scale * engine::LerpUnclamped(low[i], highValue, t);
    }
    return result;
}
}  // namespace

CarEngineByLevel::CarEngineByLevel(const CarEngineSettings& carEngineLowLevel,
                                   const CarEngineSettings& carEngineHighLevel, float engineLevel,
                                   float speedLevel, float nitroLevel) {
    const CarEngineSettings& low = carEngineLowLevel;
    const CarEngineSettings& high = carEngineHighLevel;
    // CarEngine counts gears by the power table and repeats the last acceleration entry if that
    // table is shorter.
    if (low.m_gearPower.size() != low.m_gearAcceleration.size()) {
        Log::Assertion(fmt::format(
            "carEngineLowLevel.m_gearPower.Length({0}) != carEngineLowLevel.m_gearAcceleration.Length({1})",
            low.m_gearPower.size(), low.m_gearAcceleration.size()));
    }
    // The scale follows the same level as the entries, so the gains multiply: entries 10 to 20 and
    // scales 1 to 2 give 15 * 1.5 = 22.5 at level 0.5.
    const float powerScale = engine::LerpUnclamped(low.m_gearPowerScale, high.m_gearPowerScale, speedLevel);
    m_gearPower_ = LerpTable(low.m_gearPower, high.m_gearPower, speedLevel, powerScale);
    const float accelScale =
        engine::LerpUnclamped(low.m_gearAccelationScale, high.m_gearAccelationScale, engineLevel);
    m_gearAcceleration_ = LerpTable(low.m_gearAcceleration, high.m_gearAcceleration, engineLevel, accelScale);
    m_drag_ = engine::Lerp(low.m_drag, high.m_drag, speedLevel);
    m_sqrDrag_ = engine::Lerp(low.m_sqrDrag, high.m_sqrDrag, speedLevel);
    m_nitroScaleAcceleration_ =
        engine::LerpUnclamped(low.m_nitroScaleAcceleration, high.m_nitroScaleAcceleration, nitroLevel);
    // Scaled like the gear powers because CarEngine adds this bonus to the current gear's power.
    m_nitroAdditionalSpeed_ = powerScale * engine::LerpUnclamped(low.m_nitroAdditionalSpeed,
                                                                 high.m_nitroAdditionalSpeed, nitroLevel);
    // These four are gauge readings; CarEngine's grading relies on them rising in this order.
    m_nitroNiceRange_ = engine::Lerp(low.m_nitroNiceRange, high.m_nitroNiceRange, nitroLevel);
    m_nitroCoolRange_ = engine::Lerp(low.m_nitroCoolRange, high.m_nitroCoolRange, nitroLevel);
    m_nitroExcellentRange_ = engine::Lerp(low.m_nitroExcellentRange, high.m_nitroExcellentRange, nitroLevel);
    m_nitroExcellentValue_ = engine::Lerp(low.m_nitroExcellentValue, high.m_nitroExcellentValue, nitroLevel);
}

}  // namespace game
