/*
 * Runs a cycle over one advertisement at a time: Start requests the first, and its close event
 * requests the next, replacing the object together with its four event subscriptions. What happens
 * to it is passed on through the controller's own messages, so their listeners need not subscribe
 * again for each new advertisement.
 */
#include "game/ads/RewardAdController.h"

#include "engine/services/Device.h"
#include "game/core/Log.h"

namespace game {

void RewardAdController::Start() {
    RequestRewardAd();
}

void RewardAdController::OnDestroy() {
    // The callbacks capture this, so they are dropped before the advertisement and the base class
    // go.
    _adSubscriptions.clear();
    _rewardedAd.reset();
    SceneSingleton<RewardAdController>::OnDestroy();
}

void RewardAdController::RequestRewardAd() {
    Log::Info("Request Reward Ad");
    engine::ads::AdService& service = _adService != nullptr ? *_adService : engine::Device().ads;
    // The old advertisement's events end with it.
    _adSubscriptions.clear();
    _rewardedAd = service.CreateRewardedAd(m_androidAdUnit);
    engine::ads::RewardedAd& ad = *_rewardedAd;
    // All listeners are attached before Load, so even an outcome reported during that call reaches
    // them.
    _adSubscriptions.push_back(ad.m_onUserEarnedReward.AddScopedListener(
        [this](const engine::ads::Reward& r) { HandleUserEarnedReward(r); }));
    _adSubscriptions.push_back(ad.m_onAdClosed.AddScopedListener([this] { LoadNewReward(); }));
    _adSubscriptions.push_back(ad.m_onAdLoaded.AddScopedListener([this] { m_onAdEvent.Say("load"); }));
    _adSubscriptions.push_back(
        ad.m_onAdFailedToLoad.AddScopedListener([this](const std::string&) { m_onAdEvent.Say("fail"); }));
    ad.Load(engine::ads::AdRequest{});
    Log::Info("Request Reward Ad Complete");
}

void RewardAdController::Show() {
    if (!m_canShow()) {
        return;
    }
    if (_rewardedAd->Show()) {
        m_onAdEvent.Say("show");
    }
}

void RewardAdController::HandleUserEarnedReward(const engine::ads::Reward& reward) {
    m_onAdEvent.Say("reward");
    m_onEarnReward.Say(reward.type, reward.amount);
}

void RewardAdController::LoadNewReward() {
    // Called from the closing advertisement's own event: dropping it there is allowed.
    RequestRewardAd();
}

}  // namespace game
