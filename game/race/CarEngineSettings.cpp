/*
 * Builds one engine's tuning by laying the asset's values over a default-constructed
 * CarEngineSettings, so the fallback numbers live in the struct alone. The two gear tables have no
 * fallback, and both are checked once all fields have been read.
 */
#include "game/race/CarEngineSettings.h"

#include <fmt/format.h>

#include "engine/resources/SettingsAsset.h"
#include "game/core/Log.h"

namespace game {

CarEngineSettings CarEngineSettings::FromAsset(std::string_view assetPath) {
    const auto asset = engine::SettingsAsset::Load(assetPath);
    CarEngineSettings s;
    s.m_gearPowerScale = asset.Get<float>("m_gearPowerScale", s.m_gearPowerScale);
    s.m_gearPower = asset.Get<std::vector<float>>("m_gearPower");
    s.m_gearAccelationScale = asset.Get<float>("m_gearAccelationScale", s.m_gearAccelationScale);
    s.m_gearAcceleration = asset.Get<std::vector<float>>("m_gearAcceleration");
    s.m_drag = asset.Get<float>("m_drag", s.m_drag);
    s.m_sqrDrag = asset.Get<float>("m_sqrDrag", s.m_sqrDrag);
    s.m_nitroScaleAcceleration = asset.Get<float>("m_nitroScaleAcceleration", s.m_nitroScaleAcceleration);
    s.m_nitroAdditionalSpeed = asset.Get<float>("m_nitroAdditionalSpeed", s.m_nitroAdditionalSpeed);
    s.m_nitroNiceRange = asset.Get<float>("m_nitroNiceRange", s.m_nitroNiceRange);
    s.m_nitroCoolRange = asset.Get<float>("m_nitroCoolRange", s.m_nitroCoolRange);
    s.m_nitroExcellentRange = asset.Get<float>("m_nitroExcellentRange", s.m_nitroExcellentRange);
    s.m_nitroExcellentValue = asset.Get<float>("m_nitroExcellentValue", s.m_nitroExcellentValue);
    // Gear 0 has to exist, so a table that is present but has no entries is rejected as well.
    if (s.m_gearPower.empty()) {
        throw engine::AssetError(asset.file(), "m_gearPower", "an engine needs at least one gear");
    }
    // A mismatch is reported but not fatal: 5 powers with 4 accelerations are returned as read, so
    // code indexing m_gearAcceleration by gear cannot rely on equal lengths.
    if (s.m_gearPower.size() != s.m_gearAcceleration.size()) {
        Log::Error(fmt::format("{}: field 'm_gearAcceleration': {} entries, but 'm_gearPower' has {}",
                               asset.file(), s.m_gearAcceleration.size(), s.m_gearPower.size()));
    }
    return s;
}

}  // namespace game
