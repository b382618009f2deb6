/*
 * Turns optional JSON members into checked floats and curves, and the JSON library's exceptions
 * into AssetErrors that name the file. OptionalAtLeast builds on Optional, and OptionalCurve on
 * Member. Field problems leave as asset::FieldError with a path but no file, so a caller that
 * knows the file has to add it.
 */
#include "engine/fx/FxRead.h"

#include <fmt/format.h>

#include <cmath>
#include <string>

#include "engine/resources/AssetRead.h"

namespace engine::fx_read {

const nlohmann::json* Member(const nlohmann::json& node, std::string_view name) {
    const auto it = node.find(std::string(name));
    return it == node.end() || it->is_null() ? nullptr : &*it;
}

float Optional(const nlohmann::json& node, std::string_view name, float fallback) {
    float value = fallback;
    asset::ReadOptional(node, name, value);
    // The fallback passes through this test too. A number such as 1e39 is valid JSON and fits a
    // double, but is beyond the range of a float.
    if (!std::isfinite(value)) {
        throw asset::FieldError(std::string(name), "expected a finite number");
    }
    return value;
}

float OptionalAtLeast(const nlohmann::json& node, std::string_view name, float fallback, float minimum) {
    const float value = Optional(node, name, fallback);
    if (value < minimum) {
        throw asset::FieldError(std::string(name),
                                fmt::format("expected {} or more, found {}", minimum, value));
    }
    return value;
}

std::optional<KeyframeCurve> OptionalCurve(const nlohmann::json& node, std::string_view name) {
    const nlohmann::json* member = Member(node, name);
    if (!member) {
        return std::nullopt;
    }
    KeyframeCurve curve;
    try {
        curve = KeyframeCurve::FromJson(*member);
    } catch (const CurveFormatError& error) {
        const std::string_view what = error.what();
        const auto colon = what.find(": ");
        // Text before the first ": " is taken as a path inside the curve: "keys[1]: bad time"
        // becomes the problem "bad time" at keys[1] under this member. With the prefix "curve", or
        // without a colon, the problem belongs to the member itself.
        if (colon == std::string_view::npos || what.starts_with("curve: ")) {
            throw asset::FieldError(
                std::string(name),
                std::string(colon == std::string_view::npos ? what : what.substr(colon + 2)));
        }
        throw asset::FieldError(asset::JoinPath(name, what.substr(0, colon)),
                                std::string(what.substr(colon + 2)));
    }
    // Callers thus get either nullopt or a curve that has a key to evaluate.
    if (curve.length() == 0) {
        throw asset::FieldError(asset::JoinPath(name, "keys"), "a curve needs at least one key");
    }
    return curve;
}

SettingsAsset ParseAsset(std::string_view text, const std::string& file) {
    try {
        return SettingsAsset::Parse(text, file);
    } catch (const nlohmann::json::exception& error) {
        throw AssetError(file, "", fmt::format("malformed JSON: {}", asset::WithoutLibraryTag(error.what())));
    }
}

SettingsAsset LoadAsset(std::string_view resourcePath) {
    try {
        return SettingsAsset::Load(resourcePath);
    } catch (const nlohmann::json::exception& error) {
        throw AssetError(std::string(resourcePath) + ".json", "",
                         fmt::format("malformed JSON: {}", asset::WithoutLibraryTag(error.what())));
    }
}

}  // namespace engine::fx_read
