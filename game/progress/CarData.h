#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "game/progress/CarSettings.h"

namespace game {

// On the root of every car template: the link from a car to its identity.
class CarData final : public engine::Component {
public:
    explicit CarData(std::shared_ptr<const CarSettings> carSettings)
        : m_carSettings(std::move(carSettings)) {}

    const std::shared_ptr<const CarSettings> m_carSettings;
};

}  // namespace game
