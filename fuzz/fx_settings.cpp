// libFuzzer target for the particle-system and trail settings: any bytes must load or fail with an
// AssetError, never crash, and what loads must stay within its limits.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/fx/ParticleSystemSettings.h"
#include "engine/fx/TrailSettings.h"
#include "engine/log/Log.h"
#include "engine/resources/AssetError.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::log::SetStderrEnabled(false);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto s = engine::ParticleSystemSettings::Parse(text, "fuzz.json");
        Check(s.maxParticles >= 0 && s.maxParticles <= engine::ParticleSystemSettings::kMaxParticlesLimit);
        Check(s.duration > 0.0f && s.startLifetime.min > 0.0f && s.startLifetime.min <= s.startLifetime.max);
        for (const auto& burst : s.bursts) {
            Check(burst.interval > 0.0f && burst.cycles >= 0);
        }
        (void)s.colorOverLifetime.Evaluate(0.5f);
    } catch (const engine::AssetError&) {
    }
    try {
        const auto s = engine::TrailSettings::Parse(text, "fuzz.json");
        Check(s.maxPoints >= 2 && s.time > 0.0f && s.width >= 0.0f);
    } catch (const engine::AssetError&) {
    }
    return 0;
}
