/*
 * Gives the animation loaders a common form for reading errors, so that a bad element, a member of
 * the wrong type or malformed JSON is reported with its file or field.
 */
#include "engine/anim/AnimFile.h"

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/resources/AssetRead.h"

namespace engine::anim_file {

void LogSkipped(const std::string& file, const std::string& field, std::string_view problem,
                std::string_view consequence) {
    // The AssetError is built only for its text and not thrown, so logged problems read like
    // thrown ones.
    log::Error(fmt::format("{}; {}", AssetError(file, field, std::string(problem)).what(), consequence));
}

std::string Indexed(std::string_view name, std::size_t index) {
    return fmt::format("{}[{}]", name, index);
}

const nlohmann::json& ArrayMember(const nlohmann::json& node, std::string_view name) {
    // Static because a reference to it is returned; a local array would be gone by then.
    static const nlohmann::json kEmpty = nlohmann::json::array();
    const auto it = node.find(std::string(name));
    if (it == node.end() || it->is_null()) {
        return kEmpty;
    }
    if (!it->is_array()) {
        try {
            asset::ThrowWrongType(*it, "an array");
        } catch (const asset::FieldError& error) {
            // Thrown again with the member's name as its path, which ReadElement then joins to the
            // path of the enclosing element.
            throw asset::FieldError(std::string(name), error.problem());
        }
    }
    return *it;
}

SettingsAsset ParseAsset(std::string_view text, const std::string& file) {
    try {
        return SettingsAsset::Parse(text, file);
    } catch (const nlohmann::json::exception& error) {
        // The field is empty because the problem concerns the whole file.
        throw AssetError(file, "", fmt::format("malformed JSON: {}", asset::WithoutLibraryTag(error.what())));
    }
}

SettingsAsset LoadAsset(std::string_view resourcePath) {
    try {
        return SettingsAsset::Load(resourcePath);
    } catch (const nlohmann::json::exception& error) {
        // Only the resource path is known here, so "Race/RaceWorld" is reported as
        // "Race/RaceWorld.json".
        throw AssetError(std::string(resourcePath) + ".json", "",
                         fmt::format("malformed JSON: {}", asset::WithoutLibraryTag(error.what())));
    }
}

}  // namespace engine::anim_file
