#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Text;
}

namespace game {

class RaceCarInfo;

// The result screen: the player's place as an ordinal, the player's time, the places table and
// the reward with the multiplier offered for a rewarded ad. The race manager fills it at game over.
class GameOverView : public engine::Component {
public:
    static constexpr std::int32_t kPlaceTextCount = 10;

    // One row of the places table; rows 0 to 2 are places 1 to 3, row 3 the player's own row when
    // the player is 4th or lower.
    struct InfoGroup {
        engine::Ref<engine::SceneObject> m_container;
        engine::Ref<engine::Text> m_niknameText;
        engine::Ref<engine::Text> m_raceTimeText;
    };

    // --- designer-set ---
    engine::Ref<engine::Text> _multiplierText;
    engine::Ref<engine::Text> _raceTimeText;
    engine::Ref<engine::Text> _placeText;
    engine::Ref<engine::Text> _rewardText;
    std::vector<InfoGroup> _topPlaces;
    engine::Ref<engine::Text> _top4PlaceText;

    // finishedCars in finishing order (at least three), the player's record, the 1-based place.
    void FillGameData(const std::vector<RaceCarInfo*>& finishedCars, const RaceCarInfo& playerCarInfo,
                      std::int32_t playerPlace, std::int32_t reward);

    // The race's reward, paid by the race manager at game over; the continue button pays nothing more.
    std::int32_t m_reward() const { return _reward; }
    // What watching the rewarded ad adds, so that the player ends with the reward times the multiplier.
    std::int32_t m_adBonus() const;
    std::int32_t m_rewardMultiplier() const { return _rewardMultiplier; }

private:
    std::int32_t _reward = 0;
    std::int32_t _rewardMultiplier = 5;
};

}  // namespace game
