#pragma once

// Reading helpers shared by the clip and controller loaders: one element (a curve, a state, a
// transition) that cannot be read is logged with the file and its field path and left out, so the
// rest of the file still plays.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/curve/KeyframeCurve.h"
#include "engine/resources/AssetError.h"
#include "engine/resources/AssetRead.h"
#include "engine/resources/SettingsAsset.h"

namespace engine::anim_file {

// Logs "<file>: field '<field>': <problem>; <consequence>" as an error.
void LogSkipped(const std::string& file, const std::string& field, std::string_view problem,
                std::string_view consequence);

// "states[2]" from ("states", 2).
std::string Indexed(std::string_view name, std::size_t index);

// Runs read(); a FieldError, CurveFormatError or AssetError it throws is logged against `field` (its
// own path appended) with the consequence, and false returned.
template <class F>
bool ReadElement(const std::string& file, const std::string& field, std::string_view consequence, F&& read) {
    try {
        read();
        return true;
    } catch (const asset::FieldError& error) {
        LogSkipped(file, asset::JoinPath(field, error.path()), error.problem(), consequence);
    } catch (const CurveFormatError& error) {
        // The curve's own texts start with its path below the curve ("keys[2].time: missing").
        const std::string_view what = error.what();
        const auto colon = what.find(": ");
        if (colon == std::string_view::npos) {
            LogSkipped(file, field, what, consequence);
        } else {
            LogSkipped(file, asset::JoinPath(field, what.substr(0, colon)), what.substr(colon + 2),
                       consequence);
        }
    } catch (const AssetError& error) {
        LogSkipped(file, error.field().empty() ? field : error.field(), error.problem(), consequence);
    }
    return false;
}

// The array member `name` of an object node: empty when absent; a FieldError when not an array.
const nlohmann::json& ArrayMember(const nlohmann::json& node, std::string_view name);

// SettingsAsset::Parse and Load, with a number too large for a double (which the JSON library
// reports as out_of_range, not as a parse error) also turned into an AssetError naming the file.
SettingsAsset ParseAsset(std::string_view text, const std::string& file);
SettingsAsset LoadAsset(std::string_view resourcePath);

}  // namespace engine::anim_file
