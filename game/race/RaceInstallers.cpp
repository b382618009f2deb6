/*
 * Turns designer data into the bindings a race is built from. The factory loads the settings asset
 * and both engine assets it names at once, so bad data fails before any container is touched.
 * Installing only hands over what is already in memory, and a second, separate installer binds the
 * manager set in the scene.
 */
#include "game/race/RaceInstallers.h"

#include <string>

#include "engine/resources/SettingsAsset.h"
#include "game/progress/AllCars.h"
#include "game/race/DragRaceInfo.h"
#include "game/race/DragRaceManager.h"

namespace game {

DragRaceInstaller::DragRaceInstaller(std::shared_ptr<AllCars> allCars, std::int32_t playerPosition,
                                     std::shared_ptr<const CarEngineSettings> carEngineLowSettings,
                                     std::shared_ptr<const CarEngineSettings> carEngineHighSettings)
    : m_allCars(std::move(allCars)),
      m_playerPosition(playerPosition),
      m_carEngineLowSettings(std::move(carEngineLowSettings)),
      m_carEngineHighSettings(std::move(carEngineHighSettings)) {}

DragRaceInstaller DragRaceInstaller::FromAsset(std::string_view assetPath, std::shared_ptr<AllCars> allCars) {
    const auto asset = engine::SettingsAsset::Load(assetPath);
    const auto playerPosition = asset.Get<int>("m_playerPosition");
    // Only the lower bound can be checked here, as the lanes belong to the scene's Track;
    // Track::SpawnZ throws for a lane past the last.
    if (playerPosition < 0) {
        throw engine::AssetError(asset.file(), "m_playerPosition", "a lane index cannot be negative");
    }
    auto low = std::make_shared<const CarEngineSettings>(
        CarEngineSettings::FromAsset(asset.Get<std::string>("m_carEngineLowSettings")));
    auto high = std::make_shared<const CarEngineSettings>(
        CarEngineSettings::FromAsset(asset.Get<std::string>("m_carEngineHighSettings")));
    return DragRaceInstaller(std::move(allCars), playerPosition, std::move(low), std::move(high));
}

void DragRaceInstaller::InstallBindings(engine::di::Container& container) {
    container.Bind<AllCars>().FromInstance(*m_allCars);
    // Each install builds a new DragRaceInfo and passes its ownership on, unlike the roster above.
    container.Bind<DragRaceInfo>().FromInstance(
        std::make_unique<DragRaceInfo>(m_playerPosition, m_carEngineLowSettings, m_carEngineHighSettings));
}

void DragRaceManagerInstaller::InstallBindings(engine::di::Container& container) {
    if (DragRaceManager* manager = m_dragRaceManager.get()) {
        container.Bind<DragRaceManager>().FromInstance(*manager);
    }
}

}  // namespace game
