#include "game/ui/GameOverView.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "game/core/Log.h"
#include "game/race/RaceCarInfo.h"

namespace game {

namespace {
constexpr std::array<const char*, GameOverView::kPlaceTextCount> kPlaceTexts = {
    "1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th", "9th", "10th"};

std::string TimeText(float seconds) {
    return fmt::format("{:.2f}", seconds);
}
}  // namespace

void GameOverView::FillGameData(const std::vector<RaceCarInfo*>& finishedCars,
                                const RaceCarInfo& playerCarInfo, std::int32_t playerPlace,
                                std::int32_t reward) {
    _reward = reward;
    if (playerPlace > kPlaceTextCount) {
        Log::Assertion(fmt::format("playerPlace{0} > placeText.Length{1}", playerPlace, kPlaceTextCount));
        playerPlace = kPlaceTextCount;
    }
    const std::int32_t place = std::max(playerPlace, 1);
    _raceTimeText = TimeText(playerCarInfo.m_raceTime);
    _placeText = kPlaceTexts[static_cast<std::size_t>(place - 1)];
    _rewardText = fmt::format("{}", reward);
    _topTimeTexts.clear();
    for (std::size_t i = 0; i < 3 && i < finishedCars.size(); ++i) {
        _topTimeTexts.push_back(TimeText(finishedCars[i]->m_raceTime));
    }
    _top4PlaceText = fmt::format("{}", place);
    _rewardMultiplier = 5;
    _multiplierText = fmt::format("X{}", _rewardMultiplier);
}

}  // namespace game
