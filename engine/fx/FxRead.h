#pragma once

// Field readers shared by the particle and trail settings: optional members with bounds, curves with
// their errors as field paths.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/curve/KeyframeCurve.h"
#include "engine/resources/SettingsAsset.h"

namespace engine::fx_read {

// The member, or nullptr when it is absent or null.
const nlohmann::json* Member(const nlohmann::json& node, std::string_view name);
// A finite number, or the fallback when absent; throws asset::FieldError.
float Optional(const nlohmann::json& node, std::string_view name, float fallback);
float OptionalAtLeast(const nlohmann::json& node, std::string_view name, float fallback, float minimum);
// A curve ({"keys": [...]}) with at least one key, or nullopt when absent; throws asset::FieldError.
std::optional<KeyframeCurve> OptionalCurve(const nlohmann::json& node, std::string_view name);

// SettingsAsset::Parse and Load, with a number too large for a double (which the JSON library
// reports as out_of_range, not as a parse error) also turned into an AssetError naming the file.
SettingsAsset ParseAsset(std::string_view text, const std::string& file);
SettingsAsset LoadAsset(std::string_view resourcePath);

}  // namespace engine::fx_read
