#include "game/ui/GameOverView.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/core/Log.h"
#include "game/race/RaceCarInfo.h"
#include "game/ui/TimeText.h"

namespace game {

namespace {
constexpr std::array<const char*, GameOverView::kPlaceTextCount> kPlaceTexts = {
    "1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th", "9th", "10th"};

void SetText(const engine::Ref<engine::Text>& label, std::string text) {
    if (engine::Text* target = label.get()) {
        target->text(std::move(text));
    }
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
    SetText(_raceTimeText, TimeText(playerCarInfo.m_raceTime));
    SetText(_placeText, kPlaceTexts[static_cast<std::size_t>(place - 1)]);
    SetText(_rewardText, fmt::format("{}", reward));
    for (std::size_t row = 0; row < 3 && row < _topPlaces.size() && row < finishedCars.size(); ++row) {
        SetText(_topPlaces[row].m_raceTimeText, TimeText(finishedCars[row]->m_raceTime));
    }
    const auto playerRow = static_cast<std::size_t>(std::clamp(place - 1, 0, 3));
    if (playerRow < _topPlaces.size()) {
        SetText(_topPlaces[playerRow].m_raceTimeText, TimeText(playerCarInfo.m_raceTime));
    }
    if (_topPlaces.size() > 3) {
        if (engine::SceneObject* row = _topPlaces[3].m_container.get()) {
            row->SetActive(place > 3);
        }
    }
    SetText(_top4PlaceText, fmt::format("{}", place));
    _rewardMultiplier = 5;
    SetText(_multiplierText, fmt::format("X{}", _rewardMultiplier));
}

}  // namespace game
