#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/Message.h"

namespace engine {
class Button;
class Image;
class Text;
class Texture;
}  // namespace engine

namespace game {

class Player;
class RaceCarInfo;
class SceneQueue;

// The result screen: the player's place as an ordinal, the player's time, the places table with the
// opponents' nicknames, the finish picture and the reward with the multiplier offered for a rewarded
// ad. The race manager fills it at game over, when it has already paid the reward; continuing pays
// nothing more, an earned ad pays the rest of the multiple (m_adBonus). Either reloads the race scene.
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
    engine::Ref<engine::Image> _carIcon;
    engine::Ref<engine::Image> _carBigIcon;
    engine::Ref<engine::Text> _multiplierText;
    engine::Ref<engine::Text> _raceTimeText;
    engine::Ref<engine::Text> _placeText;
    engine::Ref<engine::Text> _rewardText;
    std::vector<InfoGroup> _topPlaces;
    engine::Ref<engine::Text> _top4PlaceText;
    engine::Ref<engine::Button> m_rewardButton;

    void Inject(engine::di::Container& container) override;

    // finishedCars in finishing order (at least three), the player's record, the 1-based place.
    void FillGameData(const std::vector<RaceCarInfo*>& finishedCars, const RaceCarInfo& playerCarInfo,
                      std::int32_t playerPlace, std::int32_t reward);
    // The two picture elements' images (the layout's elements, by object: the engine's UI image and
    // its render image share a name, so a file that builds cameras cannot name the UI one).
    void SetIconElements(engine::SceneObject* carIcon, engine::SceneObject* carBigIcon);
    // The finish picture for both images (each only when set).
    void UpdateIcon(std::shared_ptr<const engine::Texture> carIcon);
    const std::shared_ptr<const engine::Texture>& m_finishPicture() const { return _finishPicture; }

    void OnButtonX5Click();
    void ShowRewardedAds();
    void OnContinueClick();
    void RewardedAdsComplete(std::string s, double d);
    void RestartGame();

    // The race's reward, paid by the race manager at game over; the continue button pays nothing more.
    std::int32_t m_reward() const { return _reward; }
    // What watching the rewarded ad adds, so that the player ends with the reward times the multiplier.
    std::int32_t m_adBonus() const;
    std::int32_t m_rewardMultiplier() const { return _rewardMultiplier; }
    // The ordinal shown for a 1-based place ("1st" ... "10th"); places beyond 10 show as "10th".
    static const char* PlaceText(std::int32_t place);

protected:
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void UpdateRewardButton();

    SceneQueue* _sceneQueue = nullptr;
    Player* _player = nullptr;
    std::int32_t _reward = 0;
    std::int32_t _rewardMultiplier = 5;
    bool _restarting = false;
    std::shared_ptr<const engine::Texture> _finishPicture;
    std::optional<bool> _rewardButtonLook;  // offered (true) or grey, as last shown
    Subscription _onEarnReward;
};

}  // namespace game
