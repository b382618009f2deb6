#pragma once

#include <cstdint>
#include <utility>

namespace game::RaceRules {

// The gold for a place: firstPlaceAward / place + the level part, rounded half to even. The
// multiplier is limited to 0...1000 and the level part, multiplier x (carLevel + 1), to 0...10000.
std::int32_t Reward(std::int32_t firstPlaceAward, float levelRewardMultiplier, std::int32_t carLevel,
                    std::int32_t place);

// What a rewarded ad adds to a reward already paid at game over, so that the two together make the
// reward times the multiplier: reward x (multiplier - 1), limited to the int range.
std::int32_t AdBonus(std::int32_t reward, std::int32_t multiplier);

// The finish picture's size for a camera of width x height pixels: each side at most 2048, the
// aspect kept (the other side truncated), the width limited first.
std::pair<std::int32_t, std::int32_t> FinishPictureSize(std::int32_t width, std::int32_t height);

}  // namespace game::RaceRules
