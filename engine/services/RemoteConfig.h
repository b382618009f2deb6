#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace engine {

// Remote settings read by key with the caller's default. There is no server: the values come from
// the data folder's "remote_config.json", a JSON object of numbers by key, and a file of the same
// form in the user's data folder overrides them key by key. A missing file is no error; a malformed
// file, or an entry that is missing or is not a number of the type asked for, gives the default and
// a warning (once per key and type). Values come from outside the game: callers give the range that
// the game can use.
class RemoteConfig {
public:
    // The resource path of the packed values.
    static constexpr std::string_view kResourcePath = "remote_config";

    // Reads the packed values and then the override file, when one is given and exists.
    explicit RemoteConfig(const std::filesystem::path& overrideFile = {});
    // Values from JSON texts, the overrides winning (for tests and tools).
    static RemoteConfig FromText(std::string_view packed, std::string_view overrides = {});
    ~RemoteConfig();
    RemoteConfig(RemoteConfig&&) noexcept;
    RemoteConfig& operator=(RemoteConfig&&) noexcept;

    // "<user data folder of the game>/remote_config.json", beside the preference store.
    static std::filesystem::path DefaultOverridePath(std::string_view gameName);

    int GetInt(std::string_view key, int defaultValue) const;
    // A number beyond the float range is not a float: the default, with the warning.
    float GetFloat(std::string_view key, float defaultValue) const;
    // As above, and a value outside min...max also gives the default and a warning (once per key).
    int GetInt(std::string_view key, int defaultValue, int min, int max) const;
    float GetFloat(std::string_view key, float defaultValue, float min, float max) const;

private:
    struct Values;
    explicit RemoteConfig(std::unique_ptr<Values> values);
    void Merge(std::string_view text, const std::string& source);
    void WarnOnce(std::string_view key, std::string_view type, const std::string& text) const;

    std::unique_ptr<Values> values_;
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
