/*
 * Does its start-up work in the constructor, so creating the object is all that is needed and no
 * later call follows. The installer binds it as a non-lazy single, which is why no other class has
 * to resolve it for the settings to apply.
 */
#include "game/flow/BootLoader.h"

#include <algorithm>

#include "engine/services/Device.h"
#include "game/localization/Localizator.h"
#include "game/progress/GameSettings.h"

namespace game {

BootLoader::BootLoader() {
    engine::DeviceServices& device = engine::Device();
    device.framePacing.targetFrameRate(kTargetFrameRate);
    device.framePacing.vSyncCount(0);

    const std::string& storedLanguage = GameSettings::m_Instance().m_language.m_value;
    Localizator& localizator = Localizator::m_Instance();
    const auto& offered = localizator.m_languages();
    // A stored language missing from the list is skipped and the localizator keeps its current
    // one.
    if (std::find(offered.begin(), offered.end(), storedLanguage) != offered.end()) {
        localizator.m_language(storedLanguage);
    }

    device.ads.SetAppPauseOnBackground(true);
    device.ads.Initialize([] {});
}

void BootLoaderInstaller::InstallBindings(engine::di::Container& container) {
    container.Bind<BootLoader>().AsSingle().NonLazy();
}

}  // namespace game
