#pragma once

#include "engine/ui/Font.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class SettingsAsset;
}

namespace game {

// One localization table listed in the settings.
struct LocalizatorData {
    // Resource path of the table ("Localizator/Menus"); none when the designers left it empty.
    std::optional<std::string> m_textAsset;
    // Where the designers export the table from; the game does not read these.
    std::string m_spreadsheetId;
    std::int64_t m_sheetGid = 0;
};

// What the settings say about one language.
struct LocalizatorPerLanguageData {
    std::string m_language;  // spelled as in the tables' header rows
    bool m_enabled = false;  // offered to the player
    std::optional<engine::Font> m_font;
};

// The localization service's settings asset.
struct LocalizatorSettings {
    static constexpr std::string_view kResourcePath = "Localizator/LocalizatorSettings";

    std::vector<LocalizatorData> m_localizatorDictionaryFiles;  // merged in order, earlier tables win
    std::vector<LocalizatorPerLanguageData> m_fonts;

    // The settings in an asset; an engine::AssetError naming the field when one is malformed.
    static LocalizatorSettings FromAsset(const engine::SettingsAsset& asset);
};

void from_json(const nlohmann::json& node, LocalizatorData& data);
void from_json(const nlohmann::json& node, LocalizatorPerLanguageData& data);

}  // namespace game
