#pragma once

#include <string_view>

#include "engine/curve/KeyframeCurve.h"
#include "engine/di/Container.h"

namespace game {

// The AI's tuning. Both curves are read at the number of races played since the player's last
// upgrade: one sets the opponents' engine strength (read by the race manager, clamped to 0...1),
// the other the chance that a shift target comes from the learned shift distribution.
struct CarAIConfig {
    float m_minGearSwitchRange = 0.5f;  // bounds of a plain random shift target
    float m_maxGearSwitchRange = 1.0f;
    engine::KeyframeCurve m_difficultCurve;
    engine::KeyframeCurve m_transmissionDifficultCurve;

    // Reads the settings asset at `assetPath`; missing fields keep their defaults.
    static CarAIConfig FromAsset(std::string_view assetPath);
};

// Binds the AI settings asset as the single CarAIConfig.
class CarAIConfigInstaller final : public engine::di::Installer {
public:
    explicit CarAIConfigInstaller(CarAIConfig carAIConfig) : m_carAIConfig(std::move(carAIConfig)) {}

    void InstallBindings(engine::di::Container& container) override;

    CarAIConfig m_carAIConfig;
};

}  // namespace game
