// libFuzzer target for remote config: any bytes as the packed values and again as the user's
// override give every read a value (the caller's default when the entry will not do), never a crash;
// floats are finite and ranged reads stay in their range.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/Log.h"
#include "engine/services/RemoteConfig.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void ReadKey(const engine::RemoteConfig& config, const std::string& key) {
    config.GetInt(key, 7);
    Check(std::isfinite(config.GetFloat(key, 7.5f)));
    const int award = config.GetInt(key, 500, 1, 1'000'000);
    Check(award >= 1 && award <= 1'000'000);
    const float multiplier = config.GetFloat(key, 30.0f, 0.0f, 1000.0f);
    Check(multiplier >= 0.0f && multiplier <= 1000.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const engine::CaptureLogSink quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<engine::RemoteConfig> configs = [&] {
        std::vector<engine::RemoteConfig> made;
        made.push_back(engine::RemoteConfig::FromText(text));
        made.push_back(engine::RemoteConfig::FromText(R"({"FirstPlaceAward": 500})", text));
        return made;
    }();
    std::vector<std::string> keys = {"FirstPlaceAward", "LevelRewardMultiplier", "UpgradeSpeedCost", ""};
    const auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (!parsed.is_discarded() && parsed.is_object()) {
        for (const auto& [key, value] : parsed.items()) {
            keys.push_back(key);
        }
    }
    for (const auto& config : configs) {
        for (const auto& key : keys) {
            ReadKey(config, key);
        }
    }
    return 0;
}
