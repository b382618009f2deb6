/*
 * Builds LocalizatorSettings from a settings asset. FromAsset asks for two lists, each with an
 * empty list as fallback, and the from_json overloads fill one list element each from its JSON
 * node.
 */
#include "game/localization/LocalizatorSettings.h"

#include "engine/resources/AssetRead.h"

namespace game {

void from_json(const nlohmann::json& node, LocalizatorData& data) {
    engine::asset::ReadOptional(node, "m_textAsset", data.m_textAsset);
    engine::asset::ReadOptional(node, "m_spreadsheetId", data.m_spreadsheetId);
    engine::asset::ReadOptional(node, "m_sheetGid", data.m_sheetGid);
}

void from_json(const nlohmann::json& node, LocalizatorPerLanguageData& data) {
    // The one field not read as optional: without a language, the flag and font would belong to
    // nothing.
    engine::asset::Read(node, "m_language", data.m_language);
    engine::asset::ReadOptional(node, "m_enabled", data.m_enabled);
    engine::asset::ReadOptional(node, "m_font", data.m_font);
}

LocalizatorSettings LocalizatorSettings::FromAsset(const engine::SettingsAsset& asset) {
    LocalizatorSettings settings;
    settings.m_localizatorDictionaryFiles =
        asset.Get<std::vector<LocalizatorData>>("m_localizatorDictionaryFiles", {});
    settings.m_fonts = asset.Get<std::vector<LocalizatorPerLanguageData>>("m_fonts", {});
    return settings;
}

}  // namespace game
