/*
 * Builds the AI tuning from a settings asset and hands it to the container. FromAsset starts from
 * a default config and overwrites it field by field, reading the curves through ReadCurve.
 */
#include "game/race/CarAIConfig.h"

#include <memory>
#include <string>

#include "engine/resources/SettingsAsset.h"

namespace game {

namespace {
engine::KeyframeCurve ReadCurve(const engine::SettingsAsset& asset, const char* field) {
    const nlohmann::json* node = asset.Find(field);
    // An absent curve comes back empty; only a malformed one throws.
    if (node == nullptr) {
        return {};
    }
    try {
        return engine::KeyframeCurve::FromJson(*node);
    } catch (const engine::CurveFormatError& error) {
        // Rethrown to add the asset file and field name to the curve's own message.
        throw engine::AssetError(asset.file(), field, error.what());
    }
}
}  // namespace

CarAIConfig CarAIConfig::FromAsset(std::string_view assetPath) {
    const auto asset = engine::SettingsAsset::Load(assetPath);
    CarAIConfig config;
    config.m_minGearSwitchRange = asset.Get<float>("m_minGearSwitchRange", config.m_minGearSwitchRange);
    config.m_maxGearSwitchRange = asset.Get<float>("m_maxGearSwitchRange", config.m_maxGearSwitchRange);
    config.m_difficultCurve = ReadCurve(asset, "m_difficultCurve");
    config.m_transmissionDifficultCurve = ReadCurve(asset, "m_transmissionDifficultCurve");
    return config;
}

void CarAIConfigInstaller::InstallBindings(engine::di::Container& container) {
    // The container owns a separate copy, so later edits to m_carAIConfig do not reach it.
    container.Bind<CarAIConfig>().FromInstance(std::make_unique<CarAIConfig>(m_carAIConfig));
}

}  // namespace game
