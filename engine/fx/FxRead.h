#pragma once

// Field readers shared by the particle and trail settings: optional members with bounds, curves with
// their errors as field paths.

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "engine/curve/KeyframeCurve.h"

namespace engine::fx_read {

// The member, or nullptr when it is absent or null.
const nlohmann::json* Member(const nlohmann::json& node, std::string_view name);
// A finite number, or the fallback when absent; throws asset::FieldError.
float Optional(const nlohmann::json& node, std::string_view name, float fallback);
float OptionalAtLeast(const nlohmann::json& node, std::string_view name, float fallback, float minimum);
// A curve ({"keys": [...]}) with at least one key, or nullopt when absent; throws asset::FieldError.
std::optional<KeyframeCurve> OptionalCurve(const nlohmann::json& node, std::string_view name);

}  // namespace engine::fx_read
