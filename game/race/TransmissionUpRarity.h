#pragma once

#include <cstdint>
#include <string_view>

namespace game {

// The grade of one upshift, by how far the rev gauge had climbed. CarEngine re-exports it as
// CarEngine::TransmissionUpRarity; it lives here so the shift model need not include the engine.
enum class TransmissionUpRarity : std::int32_t {
    Bad = 0,     // over-revved: cancels nitro, costs traction
    Normal = 1,  // before the sweet spot
    Nice = 2,
    Cool = 3,       // one nitro charge
    Excellent = 4,  // two nitro charges
    MaxValue = Excellent,
};

inline constexpr int TRANSMISSION_UP_RARITY_COUNT = static_cast<int>(TransmissionUpRarity::MaxValue) + 1;

constexpr std::string_view ToString(TransmissionUpRarity rarity) {
    switch (rarity) {
        case TransmissionUpRarity::Bad:
            return "Bad";
        case TransmissionUpRarity::Normal:
            return "Normal";
        case TransmissionUpRarity::Nice:
            return "Nice";
        case TransmissionUpRarity::Cool:
            return "Cool";
        case TransmissionUpRarity::Excellent:
            return "Excellent";
    }
    return "?";
}

}  // namespace game
