/*
 * Keeps a table of shift grades per gear and draws random grades weighted by it. Loading parses
 * the stored text into counts and builds running sums from them; a draw scales a random number by
 * a gear's total and searches those sums. Recording a shift changes the counts alone, so the sums
 * lag behind until saving writes the text and rebuilds them. A profile reset loads everything
 * again.
 */
#include "game/race/TransmissionUpProbability.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>

#include <fmt/format.h>

#include "engine/random/Random.h"
#include "engine/resources/SettingsAsset.h"
#include "game/core/Log.h"
#include "game/progress/GameSettings.h"
#include "game/progress/IntText.h"
#include "game/util/IntMath.h"

namespace game {

namespace {

constexpr std::string_view kStoreKey = "GameSettings#transmissionUpRarities";

// One count for each grade makes all five equally likely until real shifts are recorded.
std::vector<int> FreshRow() {
    return std::vector<int>(TransmissionUpProbability::RARITIES_COUNT, 1);
}

// Old shifts fade evenly: while the row total exceeds the cap, every non-zero count loses one. The
// passes are taken in bulk, so a huge stored count cannot stall the race.
void FadeRow(std::vector<int>& row, int cap) {
    // Summed in 64 bits, since five large stored counts could overflow an int.
    std::int64_t total = std::accumulate(row.begin(), row.end(), std::int64_t{0});
    // With a cap of 0 or more, a total above it means at least one count is positive, so the
    // division below never has a zero divisor.
    while (total > cap) {
        std::int64_t positives = 0;
        int smallest = 0;
        for (int count : row) {
            if (count >= 1) {
                ++positives;
                smallest = positives == 1 ? count : std::min(smallest, count);
            }
        }
        // Rounded up, so the total may end below the cap: 4;4;3;0;0 with cap 10 becomes 3;3;2;0;0,
        // total 8.
        const std::int64_t needed = (total - cap + positives - 1) / positives;
        // Stops at the smallest count, because a grade reaching zero changes how many lose one per
        // pass. With cap 5, 9;1;1;0;0 first takes one pass to 8;0;0;0;0, then three more to
        // 5;0;0;0;0.
        const int passes = static_cast<int>(std::min<std::int64_t>(smallest, needed));
        for (int& count : row) {
            if (count >= 1) {
                count -= passes;
            }
        }
        total -= positives * passes;
    }
}

}  // namespace

TransmissionUpProbability::TransmissionUpProbability(Settings settings) : _settings(settings) {
    if (_settings.m_maxTapSaves < 0) {
        // A negative cap could never be met by the fading passes.
        Log::Error(fmt::format("TransmissionUpProbability: m_maxTapSaves({}) < 0, using 0",
                               _settings.m_maxTapSaves));
        _settings.m_maxTapSaves = 0;
    }
    LoadData();
    // The callback holds this object's address, which is why the class cannot be copied.
    _onSettingsReset = GameSettings::m_Instance().m_onSettingsReset.SubscribeScoped(
        {this, &TransmissionUpProbability::LoadData});
}

void TransmissionUpProbability::LoadData() {
    const std::string& text = GameSettings::m_Instance().m_transmissionUpRarities.m_value;
    // An empty row marks a gear with no usable data; whatever is still empty after parsing gets a
    // fresh row below. Shifts recorded but not yet saved are dropped here.
    _transmissionRarities.assign(TRANSMISSION_COUNT, {});
    if (!text.empty()) {
        const auto rows = SplitKeepEmpty(text, '#');
        for (int i = 0; i < TRANSMISSION_COUNT; ++i) {
            if (i >= static_cast<int>(rows.size())) {
                Log::Assertion(fmt::format("transmission({0}) >= splitArr.Length({1})", i, rows.size()));
                // The stored table is the player's history; say plainly that part of it was unreadable.
                Log::Error(fmt::format("{}: {} gear rows stored, expected {}; the missing rows start afresh",
                                       kStoreKey, rows.size(), TRANSMISSION_COUNT));
                break;
            }
            const auto cells = SplitKeepEmpty(rows[i], ';');
            if (cells.size() != static_cast<std::size_t>(RARITIES_COUNT)) {
                Log::Assertion(
                    fmt::format("splitArr.Length({0}) >= raritiesCount({1})", cells.size(), RARITIES_COUNT));
                Log::Error(fmt::format("{}: row {} holds {} counts, expected {}; the row starts afresh",
                                       kStoreKey, i, cells.size(), RARITIES_COUNT));
                continue;
            }
            std::vector<int> row;
            for (std::size_t j = 0; j < cells.size(); ++j) {
                const auto count = TryParseInt32(cells[j]);
                if (!count) {
                    Log::Error(fmt::format("{}: row {} count {} is not a number ('{}'); read as 0", kStoreKey,
                                           i, j, cells[j]));
                } else if (*count < 0) {
                    // A negative count would make the running sums fall and the draw pick grades no
                    // shift ever earned.
                    Log::Error(fmt::format("{}: row {} count {} is negative ({}); the row starts afresh",
                                           kStoreKey, i, j, *count));
                    // Clearing the row discards the counts already read, so the whole gear starts
                    // afresh, whereas an unparsable count costs only its own cell.
                    row.clear();
                    break;
                }
                row.push_back(count.value_or(0));
            }
            _transmissionRarities[i] = std::move(row);
        }
    }
    for (auto& row : _transmissionRarities) {
        if (row.empty()) {
            row = FreshRow();
        }
    }
    CalcOptimizedData();
}

// Turns counts into running sums: 2;0;3;1;0 becomes 2, 2, 5, 6, 6. A grade with count 0 repeats
// the sum before it, so the search can never stop on it.
void TransmissionUpProbability::CalcOptimizedData() {
    _optimizedData.resize(_transmissionRarities.size());
    for (std::size_t i = 0; i < _transmissionRarities.size(); ++i) {
        const auto& counts = _transmissionRarities[i];
        auto& sums = _optimizedData[i];
        sums.resize(counts.size());
        float sum = 0.0f;
        for (std::size_t j = 0; j < counts.size(); ++j) {
            sum += static_cast<float>(counts[j]);
            sums[j] = sum;
        }
    }
}

TransmissionUpRarity TransmissionUpProbability::GetTransmissionUpRarity(int transmission) {
    if (_optimizedData.empty()) {
        LoadData();
    }
    const int rows = static_cast<int>(_optimizedData.size());
    if (transmission < 0 || transmission >= rows) {
        Log::Assertion("transmission < 0 || transmission >= _optimizedData.Length");
        transmission = std::clamp(transmission, 0, rows - 1);
    }
    // The last running sum is the row's total. Loading leaves no row empty, so back() has an
    // element to return.
    const float total = _optimizedData[transmission].back();
    return ConvertRandomValueToIndex(_optimizedData[transmission], engine::Random::Value() * total);
}

TransmissionUpRarity TransmissionUpProbability::ConvertRandomValueToIndex(std::span<const float> sums,
                                                                          float randomValue) {
    int low = 0;
    int high = static_cast<int>(sums.size());
    // Binary search for the first sum above the value; it needs sums that never fall, hence no
    // negative counts. With sums 2, 2, 5, 6, 6 and value 3, the middle 5 moves high to 2, then the
    // 2 at index 1 moves low to 2, giving grade 2.
    while (low < high) {
        const int middle = (low + high) / 2;
        if (sums[middle] > randomValue) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    if (low >= static_cast<int>(sums.size())) {
        return TransmissionUpRarity::Excellent;
    }
    return static_cast<TransmissionUpRarity>(std::clamp(low, 0, TRANSMISSION_UP_RARITY_COUNT - 1));
}

void TransmissionUpProbability::TransmissionUpAtValue(int transmission,
                                                      TransmissionUpRarity transmissionUpRarity) {
    if (transmission < 0 || transmission >= TRANSMISSION_COUNT) {
        Log::Assertion(fmt::format("transmission{0} < 0 || transmission >= TRANSMISSION_COUNT({1})",
                                   transmission, TRANSMISSION_COUNT));
        transmission = std::clamp(transmission, 0, TRANSMISSION_COUNT - 1);
    }
    const int grade = std::clamp(static_cast<int>(transmissionUpRarity), 0, RARITIES_COUNT - 1);
    auto& row = _transmissionRarities[transmission];
    // Fading comes before the add, so the new shift keeps its full weight and a row may exceed the
    // cap by one impact: with cap 10 and impact 1, up to 11.
    FadeRow(row, _settings.m_maxTapSaves);
    // Saturates because a sum wrapped to a negative number would make the next load throw the row
    // away.
    row[grade] = int_math::SaturatingAdd(row[grade], _settings.m_tapImpact);
}

// Writes the format LoadData splits: gears joined by '#', grades within a gear by ';'. Changing
// either separator or the table's size makes stored rows unreadable or misread.
void TransmissionUpProbability::SaveData() {
    std::string text;
    for (std::size_t i = 0; i < _transmissionRarities.size(); ++i) {
        if (i > 0) {
            text += '#';
        }
        const auto& row = _transmissionRarities[i];
        for (std::size_t j = 0; j < row.size(); ++j) {
            if (j > 0) {
                text += ';';
            }
            text += std::to_string(row[j]);
        }
    }
    GameSettings::m_Instance().m_transmissionUpRarities.SetAndSave(std::move(text));
    CalcOptimizedData();
}

TransmissionUpProbabilityInstaller TransmissionUpProbabilityInstaller::FromAsset(std::string_view assetPath) {
    const auto asset = engine::SettingsAsset::Load(assetPath);
    TransmissionUpProbability::Settings settings;
    // Values are taken as they stand; a negative cap is corrected later, in the model's
    // constructor.
    settings.m_tapImpact = asset.Get<int>("m_settings.m_tapImpact");
    settings.m_maxTapSaves = asset.Get<int>("m_settings.m_maxTapSaves");
    return TransmissionUpProbabilityInstaller(settings);
}

void TransmissionUpProbabilityInstaller::InstallBindings(engine::di::Container& container) {
    // Each install creates a separate model with its own counts, read from the same stored text.
    container.Bind<TransmissionUpProbability>().FromInstance(
        std::make_unique<TransmissionUpProbability>(m_settings));
}

}  // namespace game
