#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/di/Container.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/race/CarEngineSettings.h"

namespace game {

class AllCars;
class DragRaceManager;

// Binds the car roster and a DragRaceInfo built from the player's lane and the two engines. The
// installer keeps the roster alive: install it only into containers it outlives.
class DragRaceInstaller final : public engine::di::Installer {
public:
    DragRaceInstaller(std::shared_ptr<AllCars> allCars, std::int32_t playerPosition,
                      std::shared_ptr<const CarEngineSettings> carEngineLowSettings,
                      std::shared_ptr<const CarEngineSettings> carEngineHighSettings);
    // Reads the player's lane and the two engine assets named by the settings asset at `assetPath`.
    // Throws engine::AssetError naming the file and field.
    static DragRaceInstaller FromAsset(std::string_view assetPath, std::shared_ptr<AllCars> allCars);

    void InstallBindings(engine::di::Container& container) override;

    std::shared_ptr<AllCars> m_allCars;
    std::int32_t m_playerPosition;
    std::shared_ptr<const CarEngineSettings> m_carEngineLowSettings;
    std::shared_ptr<const CarEngineSettings> m_carEngineHighSettings;
};

// A scene's binding of its race manager.
class DragRaceManagerInstaller final : public engine::Component, public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;

    engine::Ref<DragRaceManager> m_dragRaceManager;
};

}  // namespace game
