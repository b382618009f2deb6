/*
 * Merges JSON objects into one map and serves typed numbers from it. The packed values go in first
 * and the overrides second, so for a key in both the later value wins. The getters look a key up,
 * check that the stored number fits the requested type and otherwise return the caller's default;
 * the overloads with a range build on the plain ones and check their result. Failed reads warn
 * through WarnOnce, which remembers what it has already reported.
 */
#include "engine/services/RemoteConfig.h"

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/resources/Resources.h"
#include "engine/util/StreamBytes.h"

namespace engine {

// Each key's value and the file it came from, for warnings.
struct RemoteConfig::Values {
    // The transparent comparison lets find take a string_view without building a string.
    std::map<std::string, std::pair<nlohmann::json, std::string>, std::less<>> entries;
};

RemoteConfig::RemoteConfig(std::unique_ptr<Values> values) : values_(std::move(values)) {}

RemoteConfig::RemoteConfig(const std::filesystem::path& overrideFile) : values_(std::make_unique<Values>()) {
    const auto readFile = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::string text;
        ReadAll(in, text);
        return text;
    };
    if (const auto packed = Resources::Find(kResourcePath, std::array<std::string_view, 1>{".json"})) {
        Merge(readFile(*packed), packed->string());
    }
    // With an error code, a path that cannot be examined counts as no file instead of throwing.
    std::error_code error;
    if (!overrideFile.empty() && std::filesystem::is_regular_file(overrideFile, error)) {
        Merge(readFile(overrideFile), overrideFile.string());
    }
}

RemoteConfig RemoteConfig::FromText(std::string_view packed, std::string_view overrides) {
    // This constructor reads no files, so the result depends on the two texts alone.
    RemoteConfig config(std::make_unique<Values>());
    config.Merge(packed, "packed remote config");
    // Empty text is not valid JSON, so merging it would log a warning for overrides that were
    // simply not given.
    if (!overrides.empty()) {
        config.Merge(overrides, "remote config override");
    }
    return config;
}

// The destructor and moves are defined here because unique_ptr needs the complete Values type,
// which the header only declares.
RemoteConfig::~RemoteConfig() = default;
RemoteConfig::RemoteConfig(RemoteConfig&&) noexcept = default;
RemoteConfig& RemoteConfig::operator=(RemoteConfig&&) noexcept = default;

std::filesystem::path RemoteConfig::DefaultOverridePath(std::string_view gameName) {
    return PreferenceStore::DefaultPath(gameName).parent_path() / "remote_config.json";
}

void RemoteConfig::Merge(std::string_view text, const std::string& source) {
    // The last argument turns exceptions off; a syntax error yields a discarded value, which the
    // check below catches.
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        log::Warning(fmt::format("RemoteConfig: '{}' is not a JSON object of values; ignoring it", source));
        return;
    }
    for (auto& [key, value] : parsed.items()) {
        // Replaces the source along with the value, so later warnings name the file that supplied
        // the value in use.
        values_->entries.insert_or_assign(key, std::pair(std::move(value), source));
    }
}

void RemoteConfig::WarnOnce(std::string_view key, std::string_view type, const std::string& text) const {
    // The set's insert succeeds only for a new key and type pair. The range checks pass their own
    // type text, so "int" and "int range" are reported separately for one key.
    if (warned_.insert(fmt::format("{}\n{}", key, type)).second) {
        log::Warning(text);
    }
}

int RemoteConfig::GetInt(std::string_view key, int defaultValue) const {
    const auto it = values_->entries.find(key);
    if (it == values_->entries.end()) {
        WarnOnce(key, "int",
                 fmt::format("RemoteConfig: no value for '{}'; using the default {}", key, defaultValue));
        return defaultValue;
    }
    const auto& [value, source] = it->second;
    // Integers, and numbers written with a zero fraction ("300.0"), in the int range.
    if (value.is_number()) {
        const double number = value.get<double>();
        // 300.0 equals its floor and passes, while 300.5 does not. The range test must come before
        // the cast, since converting a double that int cannot hold is undefined.
        if (number == std::floor(number) && number >= std::numeric_limits<int>::min() &&
            number <= std::numeric_limits<int>::max()) {
            return value.is_number_float() ? static_cast<int>(number) : value.get<int>();
        }
    }
    WarnOnce(key, "int",
             fmt::format("RemoteConfig: '{}' in '{}' is {}, not an integer; using the default {}", key,
                         source, value.dump(), defaultValue));
    return defaultValue;
}

float RemoteConfig::GetFloat(std::string_view key, float defaultValue) const {
    const auto it = values_->entries.find(key);
    if (it == values_->entries.end()) {
        WarnOnce(key, "float",
                 fmt::format("RemoteConfig: no value for '{}'; using the default {}", key, defaultValue));
        return defaultValue;
    }
    const auto& [value, source] = it->second;
    if (value.is_number()) {
        const double number = value.get<double>();
        // A number such as 1e39 is finite as a double but beyond float, so it falls through to the
        // default.
        if (std::isfinite(number) && std::fabs(number) <= std::numeric_limits<float>::max()) {
            return static_cast<float>(number);
        }
    }
    WarnOnce(key, "float",
             fmt::format("RemoteConfig: '{}' in '{}' is {}, not a float; using the default {}", key, source,
                         value.dump(), defaultValue));
    return defaultValue;
}

int RemoteConfig::GetInt(std::string_view key, int defaultValue, int min, int max) const {
    const int value = GetInt(key, defaultValue);
    // With a range of 1...10 and a default of 5, a stored 25 gives 5. The default itself is
    // returned unchecked, even if it lies outside the range.
    if (value < min || value > max) {
        WarnOnce(key, "int range",
                 fmt::format("RemoteConfig: '{}' is {}, outside {}...{}; using the default {}", key, value,
                             min, max, defaultValue));
        return defaultValue;
    }
    return value;
}

float RemoteConfig::GetFloat(std::string_view key, float defaultValue, float min, float max) const {
    const float value = GetFloat(key, defaultValue);
    // Written as a negation so that NaN, which fails every comparison, counts as outside the
    // range.
    if (!(value >= min && value <= max)) {
        WarnOnce(key, "float range",
                 fmt::format("RemoteConfig: '{}' is {}, outside {}...{}; using the default {}", key, value,
                             min, max, defaultValue));
        return defaultValue;
    }
    return value;
}

}  // namespace engine
