#pragma once

#include <array>
#include <span>
#include <vector>

#include "engine/di/Container.h"
#include "game/core/Message.h"
#include "game/race/TransmissionUpRarity.h"

namespace game {

// Learns how well the player shifts: per gear, a count per grade. Opponents draw their grades in
// proportion to these counts. The counts are capped so recent shifts weigh more than old ones.
class TransmissionUpProbability {
public:
    static constexpr int TRANSMISSION_COUNT = 10;
    static constexpr int RARITIES_COUNT = 5;

    struct Settings {
        int m_tapImpact = 1;     // added to a grade's count per recorded shift
        int m_maxTapSaves = 10;  // largest row total allowed before a new shift is added; 0 or more
    };

    // Loads the stored table, and loads it again when the profile is reset.
    explicit TransmissionUpProbability(Settings settings);
    TransmissionUpProbability(const TransmissionUpProbability&) = delete;
    TransmissionUpProbability& operator=(const TransmissionUpProbability&) = delete;

    // A random grade for a shift out of `transmission`.
    TransmissionUpRarity GetTransmissionUpRarity(int transmission);
    // Records one shift of the player's; draws see it only after the next SaveData.
    void TransmissionUpAtValue(int transmission, TransmissionUpRarity transmissionUpRarity);
    // Stores the table (flushing the store) and refreshes the sums the draws use.
    void SaveData();

    const std::vector<std::vector<int>>& counts() const { return _transmissionRarities; }

    // The grade a draw of `randomValue` (0 to the row total) gives for one gear's running sums: the
    // smallest grade whose sum exceeds it, Excellent when none does (the value is the total, or the
    // row is empty). A pure function of its inputs, so the edges of a draw are testable.
    static TransmissionUpRarity ConvertRandomValueToIndex(std::span<const float> runningSums,
                                                          float randomValue);

private:
    void LoadData();
    void CalcOptimizedData();

    std::vector<std::vector<int>> _transmissionRarities;
    std::vector<std::vector<float>> _optimizedData;
    Settings _settings;
    Subscription _onSettingsReset;
};

// Creates the model with the designer's settings (loading the stored table at once) and binds it.
class TransmissionUpProbabilityInstaller final : public engine::di::Installer {
public:
    explicit TransmissionUpProbabilityInstaller(TransmissionUpProbability::Settings settings)
        : m_settings(settings) {}
    // Reads m_settings from the settings asset at `assetPath`.
    static TransmissionUpProbabilityInstaller FromAsset(std::string_view assetPath);

    void InstallBindings(engine::di::Container& container) override;

    TransmissionUpProbability::Settings m_settings;
};

}  // namespace game
