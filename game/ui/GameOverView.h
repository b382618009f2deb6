#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace game {

class RaceCarInfo;

// The result screen: the player's place as an ordinal, the player's time, the finishers' times and
// the reward with the multiplier offered for a rewarded ad. The race manager fills it at game over.
//
// Until the engine has UI text components, the screen keeps its texts in its own fields.
class GameOverView : public engine::Component {
public:
    static constexpr std::int32_t kPlaceTextCount = 10;

    // finishedCars in finishing order (at least three), the player's record, the 1-based place.
    void FillGameData(const std::vector<RaceCarInfo*>& finishedCars, const RaceCarInfo& playerCarInfo,
                      std::int32_t playerPlace, std::int32_t reward);

    std::int32_t m_reward() const { return _reward; }
    std::int32_t m_rewardMultiplier() const { return _rewardMultiplier; }
    const std::string& m_raceTimeText() const { return _raceTimeText; }
    const std::string& m_placeText() const { return _placeText; }
    const std::string& m_rewardText() const { return _rewardText; }
    const std::string& m_multiplierText() const { return _multiplierText; }
    const std::string& m_top4PlaceText() const { return _top4PlaceText; }
    // The times of the three best finishers, two decimals each.
    const std::vector<std::string>& m_topTimeTexts() const { return _topTimeTexts; }

private:
    std::int32_t _reward = 0;
    std::int32_t _rewardMultiplier = 5;
    std::string _raceTimeText;
    std::string _placeText;
    std::string _rewardText;
    std::string _multiplierText;
    std::string _top4PlaceText;
    std::vector<std::string> _topTimeTexts;
};

}  // namespace game
