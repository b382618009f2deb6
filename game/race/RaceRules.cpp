/*
 * Stateless arithmetic for race payouts and the finish picture's size. Inputs are clamped and
 * integer results saturate, so extreme awards or levels give a bounded payout and never wrap.
 */
#include "game/race/RaceRules.h"

#include <algorithm>
#include <cmath>

#include "game/util/IntMath.h"

namespace game::RaceRules {

std::int32_t Reward(std::int32_t firstPlaceAward, float levelRewardMultiplier, std::int32_t carLevel,
                    std::int32_t place) {
    // NaN compares false everywhere and would pass a clamp.
    const float multiplier =
        std::isnan(levelRewardMultiplier) ? 0.0f : std::clamp(levelRewardMultiplier, 0.0f, 1000.0f);
    // The level becomes a float before 1 is added, so the largest int cannot overflow. For award
    // 1000, multiplier 50, level 3 and place 3: 50 x 4 = 200, plus 333.33, gives 533.
    const float levelPart = std::clamp(multiplier * (static_cast<float>(carLevel) + 1.0f), 0.0f, 10000.0f);
    const float reward =
        static_cast<float>(firstPlaceAward) / static_cast<float>(std::max(place, 1)) + levelPart;
    // The default rounding mode rounds halves to the even neighbour. A huge award passes the int range.
    return int_math::Saturate(static_cast<std::int64_t>(std::nearbyint(static_cast<double>(reward))));
}

std::int32_t AdBonus(std::int32_t reward, std::int32_t multiplier) {
    return int_math::SaturatingMul(reward, int_math::SaturatingSub(multiplier, 1));
}

std::pair<std::int32_t, std::int32_t> FinishPictureSize(std::int32_t width, std::int32_t height) {
    constexpr std::int32_t kMaxSide = 2048;
    if (width > kMaxSide) {
        height = static_cast<std::int32_t>(static_cast<float>(height) *
                                           (static_cast<float>(kMaxSide) / static_cast<float>(width)));
        width = kMaxSide;
    }
    // Tests the height as already scaled: 4096 x 8192 becomes 2048 x 4096, then 1024 x 2048. The
    // width only shrinks here, so its own limit still holds.
    if (height > kMaxSide) {
        width = static_cast<std::int32_t>(static_cast<float>(width) *
                                          (static_cast<float>(kMaxSide) / static_cast<float>(height)));
        height = kMaxSide;
    }
    return {width, height};
}

}  // namespace game::RaceRules
