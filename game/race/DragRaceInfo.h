#pragma once

#include <cstdint>
#include <memory>

#include "game/race/CarEngineSettings.h"

namespace game {

// The race set-up: the player's lane and the low and high engines every car's parameters are
// interpolated between.
class DragRaceInfo {
public:
    DragRaceInfo(std::int32_t playerPosition, std::shared_ptr<const CarEngineSettings> carEngineLowSettings,
                 std::shared_ptr<const CarEngineSettings> carEngineHighSettings)
        : m_playerPosition_(playerPosition),
          m_carEngineLowSettings_(std::move(carEngineLowSettings)),
          m_carEngineHighSettings_(std::move(carEngineHighSettings)) {}

    std::int32_t m_playerPosition() const { return m_playerPosition_; }
    const CarEngineSettings& m_carEngineLowSettings() const { return *m_carEngineLowSettings_; }
    const CarEngineSettings& m_carEngineHighSettings() const { return *m_carEngineHighSettings_; }

private:
    std::int32_t m_playerPosition_;
    std::shared_ptr<const CarEngineSettings> m_carEngineLowSettings_;
    std::shared_ptr<const CarEngineSettings> m_carEngineHighSettings_;
};

}  // namespace game
