// libFuzzer target for settings assets: any bytes, read as a designer's JSON file, give values or an
// AssetError naming the file, never a crash, another exception or a sanitizer report; every value
// read is of the kind asked for (a float finite, a ranged value in its range).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/AssetRead.h"
#include "engine/resources/SettingsAsset.h"
#include "engine/ui/Font.h"

namespace {

constexpr const char* kFile = "fuzz.json";

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Runs one read; an AssetError must name the file, anything else is a fault.
template <class F>
void Read(F&& read) {
    try {
        read();
    } catch (const engine::AssetError& error) {
        Check(error.file() == kFile);
    }
}

void ReadEveryWay(const engine::SettingsAsset& asset, const std::string& path) {
    Read([&] { asset.Get<int>(path); });
    Read([&] { Check(std::isfinite(asset.Get<float>(path))); });
    Read([&] { Check(std::isfinite(asset.Get<double>(path))); });
    Read([&] { asset.Get<bool>(path); });
    Read([&] { asset.Get<std::string>(path); });
    Read([&] {
        for (float value : asset.Get<std::vector<float>>(path)) {
            Check(std::isfinite(value));
        }
    });
    Read([&] { asset.Get<std::vector<std::string>>(path, {}); });
    Read([&] {
        const int value = asset.GetInRange<int>(path, 1, 16);
        Check(value >= 1 && value <= 16);
    });
    Read([&] {
        const float value = asset.GetInRange<float>(path, 0.0f, 10.0f);
        Check(value >= 0.0f && value <= 10.0f);
    });
    Read([&] {
        const auto font = asset.Get<engine::Font>(path);
        Check(font.size >= 1 && font.size <= 1024 && !font.file.empty());
    });
}

// A member name that a field path can spell (a path with "." or brackets in a name is the caller's bug).
bool Spellable(std::string_view name) {
    return !name.empty() && name.find_first_of(".[]") == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<engine::SettingsAsset> asset;
    Read([&] { asset.emplace(engine::SettingsAsset::Parse(text, kFile)); });
    if (!asset) {
        return 0;
    }
    ReadEveryWay(*asset, "");
    // Every member and element two levels down, by the paths a designer's record is read with.
    const nlohmann::json& root = asset->json();
    if (root.is_object()) {
        for (const auto& [key, value] : root.items()) {
            if (!Spellable(key)) {
                continue;
            }
            ReadEveryWay(*asset, key);
            if (value.is_object()) {
                for (const auto& [inner, ignored] : value.items()) {
                    if (Spellable(inner)) {
                        ReadEveryWay(*asset, key + "." + inner);
                    }
                }
            } else if (value.is_array() && !value.empty()) {
                ReadEveryWay(*asset, key + "[0]");
                ReadEveryWay(*asset, key + "[" + std::to_string(value.size() - 1) + "]");
            }
        }
    }
    return 0;
}
