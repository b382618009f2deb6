#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {

class CarEngine;

// One car's race record, on every race car: its lane, whether it is the player's, its time.
class RaceCarInfo : public engine::Component {
public:
    std::int32_t m_id = 0;  // lane index
    bool m_isPlayer = false;
    float m_raceTime = -1.0f;  // seconds; -1 until set
    bool m_isFinished = false;
    engine::Ref<CarEngine> m_carEngine;
};

}  // namespace game
