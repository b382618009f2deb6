/*
 * Fills the result screen from the race's records and then leaves it in one of two ways: the
 * continue button, or a rewarded ad whose reward event pays the bonus first. Both end in
 * RestartGame, where _restarting latches, so one reload is requested and no bonus is paid after
 * it. The ad button is checked again every frame, because an ad can become available or
 * unavailable while the screen is open.
 */
#include "game/ui/GameOverView.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string>

#include "engine/di/Container.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ads/RewardAdController.h"
#include "game/core/Log.h"
#include "game/flow/SceneQueue.h"
#include "game/localization/Localizator.h"
#include "game/progress/Player.h"
#include "game/race/RaceCarInfo.h"
#include "game/race/RaceRules.h"
#include "game/ui/Grayscale.h"
#include "game/ui/NiknameBase.h"
#include "game/ui/TimeText.h"
#include "game/util/IntMath.h"

namespace game {

namespace {
// Indexed by place - 1. Raising kPlaceTextCount without adding a text would leave a null pointer
// at the end.
constexpr std::array<const char*, GameOverView::kPlaceTextCount> kPlaceTexts = {
    "1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th", "9th", "10th"};

void SetText(const engine::Ref<engine::Text>& label, std::string text) {
    if (engine::Text* target = label.get()) {
        target->text(std::move(text));
    }
}

}  // namespace

const char* GameOverView::PlaceText(std::int32_t place) {
    // Clamped at both ends: 0 gives "1st" and 12 gives "10th".
    return kPlaceTexts[static_cast<std::size_t>(std::clamp(place, 1, kPlaceTextCount) - 1)];
}

void GameOverView::Inject(engine::di::Container& container) {
    // Both may be absent; the methods that use them check for null and log an error.
    _sceneQueue = container.TryResolve<SceneQueue>();
    _player = container.TryResolve<Player>();
}

std::int32_t GameOverView::m_adBonus() const {
    // Works from the values FillGameData stored, so it is meaningful only after that call.
    return RaceRules::AdBonus(_reward, _rewardMultiplier);
}

void GameOverView::Start() {
    if (RewardAdController* ads = RewardAdController::m_Instance()) {
        _onEarnReward = ads->m_onEarnReward.SubscribeScoped({this, &GameOverView::RewardedAdsComplete});
    }
}

void GameOverView::OnDestroy() {
    _onEarnReward = {};
}

void GameOverView::OnEnable() {
    // Sets the button at once when the screen appears, without waiting for the next Update.
    UpdateRewardButton();
}

void GameOverView::Update() {
    UpdateRewardButton();
}

void GameOverView::UpdateRewardButton() {
    engine::Button* button = m_rewardButton.get();
    if (button == nullptr) {
        return;
    }
    RewardAdController* ads = RewardAdController::m_Instance();
    // The offer is withdrawn once a reload is under way, since RewardedAdsComplete would ignore a
    // reward earned then.
    const bool offered = !_restarting && ads != nullptr && ads->m_canShow();
    // Grey while no advertisement can be shown (none loaded, as without a network), so the player
    // sees why it does not react; switched only on a change, the frame's check costs nothing.
    if (!_rewardButtonLook || *_rewardButtonLook != offered) {
        // The optional is empty before the first check, so the look is applied once whatever the
        // state is.
        _rewardButtonLook = offered;
        SetGrayscale(&button->gameObject(), !offered);
    }
    button->interactable(offered);
}

void GameOverView::FillGameData(const std::vector<RaceCarInfo*>& finishedCars,
                                const RaceCarInfo& playerCarInfo, std::int32_t playerPlace,
                                std::int32_t reward) {
    // Only remembered for the bonus and the label; nothing is paid here.
    _reward = reward;
    if (playerPlace > kPlaceTextCount) {
        Log::Assertion(fmt::format("playerPlace{0} > placeText.Length{1}", playerPlace, kPlaceTextCount));
        playerPlace = kPlaceTextCount;
    }
    const std::int32_t place = std::max(playerPlace, 1);
    SetText(_raceTimeText, TimeText(playerCarInfo.m_raceTime));
    SetText(_placeText, PlaceText(place));
    SetText(_rewardText, fmt::format("{}", reward));
    NiknameBase::Reshuffle();
    // All three rows get an opponent's nickname here, even the one that belongs to the player; the
    // player's row is overwritten further down. A row without a finisher keeps its old time text.
    for (std::size_t row = 0; row < 3 && row < _topPlaces.size(); ++row) {
        SetText(_topPlaces[row].m_niknameText, NiknameBase::GetNikname());
        if (row < finishedCars.size()) {
            SetText(_topPlaces[row].m_raceTimeText, TimeText(finishedCars[row]->m_raceTime));
        }
    }
    // Row 3 doubles as the source of the highlight colour: a player in the top three gets the
    // colour of its nickname label.
    if (place <= 3 && _topPlaces.size() > 3) {
        engine::Text* highlight = _topPlaces[3].m_niknameText.get();
        engine::Text* name = _topPlaces[static_cast<std::size_t>(place - 1)].m_niknameText.get();
        if (highlight != nullptr && name != nullptr) {
            name->color(highlight->color());
        }
    }
    // Place 2 maps to row 1, while places 4 and 7 both map to row 3.
    const auto playerRow = static_cast<std::size_t>(std::clamp(place - 1, 0, 3));
    if (playerRow < _topPlaces.size()) {
        const Localizator& localizator = Localizator::m_Instance();
        SetText(_topPlaces[playerRow].m_niknameText, localizator.Localize("GameOver.Nickname"));
        localizator.UpdateFont(_topPlaces[playerRow].m_niknameText.get());
        SetText(_topPlaces[playerRow].m_raceTimeText, TimeText(playerCarInfo.m_raceTime));
    }
    if (_topPlaces.size() > 3) {
        if (engine::SceneObject* row = _topPlaces[3].m_container.get()) {
            // For the top three the extra row is hidden, as the player already stands in one of
            // the rows above.
            row->SetActive(place > 3);
        }
    }
    SetText(_top4PlaceText, fmt::format("{}", place));
    _rewardMultiplier = 5;
    SetText(_multiplierText, fmt::format("X{}", _rewardMultiplier));
}

void GameOverView::SetIconElements(engine::SceneObject* carIcon, engine::SceneObject* carBigIcon) {
    _carIcon = carIcon != nullptr ? carIcon->GetComponent<engine::Image>() : nullptr;
    _carBigIcon = carBigIcon != nullptr ? carBigIcon->GetComponent<engine::Image>() : nullptr;
}

void GameOverView::UpdateIcon(std::shared_ptr<const engine::Texture> carIcon) {
    // Kept so that m_finishPicture can hand it out. A null picture clears the stored one but
    // leaves the images as they are.
    _finishPicture = std::move(carIcon);
    if (_finishPicture == nullptr) {
        return;
    }
    for (engine::Image* icon : {_carIcon.get(), _carBigIcon.get()}) {
        if (icon != nullptr) {
            icon->texture(_finishPicture);
        }
    }
}

void GameOverView::OnButtonX5Click() {
    Log::Info("GameOverView.OnButtonX5Click");
    // The click pays nothing itself; payment waits for the reward event, which arrives in
    // RewardedAdsComplete.
    ShowRewardedAds();
}

void GameOverView::ShowRewardedAds() {
    if (RewardAdController* ads = RewardAdController::m_Instance()) {
        ads->Show();
    }
}

void GameOverView::OnContinueClick() {
    Log::Info("GameOverView.OnContinueClick");
    // The reward was paid at game over.
    RestartGame();
}

void GameOverView::RewardedAdsComplete(std::string /*s*/, double /*d*/) {
    // Guards the payment: a second reward event, or one that comes after the continue button, adds
    // no gold.
    if (_restarting) {
        return;
    }
    if (_player != nullptr) {
        // The saturating sum stops at the limit of the range, so a huge balance does not wrap to a
        // negative one.
        _player->m_goldCount(int_math::SaturatingAdd(_player->m_goldCount(), m_adBonus()));
    } else {
        Log::Error("GameOverView.RewardedAdsComplete: no Player to pay the ad's reward to");
    }
    RestartGame();
}

void GameOverView::RestartGame() {
    // One reload, however many clicks and rewards arrive before it happens.
    if (_restarting) {
        return;
    }
    // Set before the load is requested and never reset in this class, so it holds for the rest of
    // the view's life.
    _restarting = true;
    if (_sceneQueue != nullptr) {
        _sceneQueue->LoadScene(gameObject().scene().path(), engine::LoadSceneMode::Single, {}, {}, {}, false);
    } else {
        Log::Error("GameOverView.RestartGame: no SceneQueue to reload the race scene");
    }
}

}  // namespace game
