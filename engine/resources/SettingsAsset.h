#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/resources/AssetError.h"

namespace engine {

// A designer-edited record of settings: one JSON file of the data folder, read by field path.
//
// A field path names a value inside the record: member names joined by "." and array indices in
// brackets, "m_gears[2].m_power"; the empty path is the whole record. A missing field, a field of the
// wrong type and a malformed file are AssetErrors naming the file, the path and the expected type.
//
// Get<T> reads bool, the integer and floating-point types, std::string, std::vector, std::array and
// std::optional of those, nlohmann::json, and any type with a from_json (see AssetRead.h, which a
// file reading its own types includes). This header alone serves the common types: int, float,
// double, bool, std::string and std::vector of int, float and std::string.
//
// An asset is read from its file once per data folder (see Resources): later loads share the parsed
// record, which no one changes. Copies are cheap.
class SettingsAsset {
public:
    // The asset at "<resourcePath>.json" (or the path as given when it names a file). A missing asset
    // is an AssetError for Load and nullopt for TryLoad; a malformed one is an AssetError for both.
    static SettingsAsset Load(std::string_view resourcePath);
    static std::optional<SettingsAsset> TryLoad(std::string_view resourcePath);
    // A record from JSON text; `file` names it in errors.
    static SettingsAsset Parse(std::string_view text, std::string file);

    // The value at a field path; an AssetError when it is missing or of another type.
    template <class T>
    T Get(std::string_view path) const;
    // The value at a field path, or the default when it is missing or null; an AssetError when it is of
    // another type (a designer's typo must not pass silently as the default).
    template <class T>
    T Get(std::string_view path, T defaultValue) const;

    // The value at a field path, which must lie in min...max (counts, sizes and lengths that something
    // is allocated for); an AssetError naming the range otherwise.
    template <class T>
    T GetInRange(std::string_view path, T min, T max) const;

    bool Has(std::string_view path) const;
    const std::string& file() const;
    const nlohmann::json& json() const;

    // The node at a field path, or nullptr when a member or element on the way is missing or the
    // value is null. Stepping into a value that is not an object (or array) is an AssetError.
    const nlohmann::json* Find(std::string_view path) const;

private:
    struct Record;
    explicit SettingsAsset(std::shared_ptr<const Record> record);
    // `expected` names the wanted type for the error; it is only called when there is one.
    const nlohmann::json& Require(std::string_view path, std::string (*expected)()) const;

    std::shared_ptr<const Record> record_;
};

}  // namespace engine
