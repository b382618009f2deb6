#pragma once

#include <memory>
#include <string>

#include "engine/services/RewardedAds.h"
#include "game/core/Message.h"
#include "game/core/SceneSingleton.h"

namespace game {

// Keeps one rewarded advertisement loading or loaded at all times, shows it on request and announces
// when the player has earned its reward. One process-wide instance (a SceneSingleton, kept across
// scene loads), on the device's advertising SDK (engine::Device().ads unless another is given).
//
// Life of one advertisement: RequestRewardAd creates it and starts loading; m_canShow turns true once
// it has loaded; Show puts it on screen; watched to the end it says m_onEarnReward; closed (rewarded
// or not) it is replaced by a freshly loading one. A failed load is not retried: only a close starts
// a new request, so m_canShow stays false (as for a player without a network).
class RewardAdController : public SceneSingleton<RewardAdController> {
public:
    // The stand-in SDK's test unit on both platforms until the designers set real ones.
    std::string m_androidAdUnit = engine::ads::kTestRewardedAdUnit;
    std::string m_iosAdUnit = engine::ads::kTestRewardedAdUnit;

    // Reward type and amount.
    Message<std::string, double> m_onEarnReward;
    // What happened to the advertisement, for the event log: "load", "show", "reward", "fail".
    Message<std::string> m_onAdEvent;

    // The SDK to use instead of the device's (tests); it must outlive the controller.
    void m_adService(engine::ads::AdService* service) { _adService = service; }

    bool m_canShow() const { return _rewardedAd != nullptr && _rewardedAd->IsLoaded(); }
    void Show();
    void RequestRewardAd();
    const engine::ads::RewardedAd* m_rewardedAd() const { return _rewardedAd.get(); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void HandleUserEarnedReward(const engine::ads::Reward& reward);
    void LoadNewReward();

    engine::ads::AdService* _adService = nullptr;
    std::shared_ptr<engine::ads::RewardedAd> _rewardedAd;
    std::vector<Subscription> _adSubscriptions;
};

}  // namespace game
