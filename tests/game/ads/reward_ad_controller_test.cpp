/*
 * Checks the controller that keeps a rewarded ad ready: it requests one at start, shows it when
 * asked and loaded, and requests another once it closes. The ad service advances through a frame
 * hook, with a load taking half a second and an ad one second, so frame counts decide which stage
 * each check sees.
 */
#include "game/ads/RewardAdController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/services/RewardedAds.h"
#include "game/core/SceneSingletons.h"

namespace game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class RewardAdControllerTest : public ::testing::Test {
protected:
    RewardAdControllerTest() {
        engine_.AddFrameHook([this] { ads_.Update(engine_.time().unscaledDeltaTime()); });
        engine::Scene& scene = engine_.CreateScene("Ads");
        engine::Engine::AwakeBatch batch(engine_);
        controller_ = &scene.CreateObject("Ads").AddComponent<RewardAdController>();
        controller_->m_adService(&ads_);
        rewards_ = controller_->m_onEarnReward.SubscribeScoped({this, &RewardAdControllerTest::OnReward});
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine_.Step(kFrame);
        }
    }
    // std::to_string prints a double with six decimals, so 5 Gold is recorded as "Gold:5.000000".
    void OnReward(std::string type, double amount) { earned_.push_back(type + ":" + std::to_string(amount)); }

    engine::ads::AdService ads_{engine::ads::AdSettings{0.0f, 0.5f, false, 1.0f, {"Gold", 5.0}}};
    engine::Engine engine_;
    SceneSingletons::EngineScope scope_{engine_};
    RewardAdController* controller_ = nullptr;
    // Declared after the engine, so the subscription is released before the engine and its
    // controller are destroyed.
    Subscription rewards_;
    std::vector<std::string> earned_;
};

TEST_F(RewardAdControllerTest, AnAdLoadsShowsRewardsAndIsReplacedOnClose) {
    Frames(1);  // Start requests the first ad
    EXPECT_FALSE(controller_->m_canShow());
    controller_->Show();  // not loaded yet: nothing happens
    EXPECT_EQ(ads_.showing(), nullptr);
    // 40 frames are 0.67 s, more than the half second a load takes.
    Frames(40);
    ASSERT_TRUE(controller_->m_canShow());
    const engine::ads::RewardedAd* first = controller_->m_rewardedAd();
    controller_->Show();
    EXPECT_NE(ads_.showing(), nullptr);
    // The ad ends after about 60 frames, and the 10 or so left are too few for the 30-frame load
    // of its successor.
    Frames(70);  // watched to the end
    EXPECT_EQ(earned_, (std::vector<std::string>{"Gold:5.000000"}));
    // The closed ad was replaced by a new one that is still loading.
    EXPECT_NE(controller_->m_rewardedAd(), first);
    EXPECT_FALSE(controller_->m_canShow());
    controller_->Show();
    EXPECT_EQ(ads_.showing(), nullptr);
    Frames(40);
    EXPECT_TRUE(controller_->m_canShow());
}

TEST_F(RewardAdControllerTest, ASkippedAdPaysNothingButIsReplaced) {
    Frames(40);
    ASSERT_TRUE(controller_->m_canShow());
    const engine::ads::RewardedAd* first = controller_->m_rewardedAd();
    controller_->Show();
    // Skip closes the ad within the call, and the replacement is there without stepping a frame.
    ads_.showing()->Skip();
    EXPECT_TRUE(earned_.empty());
    EXPECT_NE(controller_->m_rewardedAd(), first);
}

TEST_F(RewardAdControllerTest, AFailedLoadIsNotRetried) {
    // Set before the first frame, because the first load is requested there.
    ads_.settings().failLoads = true;
    std::vector<std::string> events;
    struct Recorder {
        std::vector<std::string>* events;
        void On(std::string what) { events->push_back(what); }
    } recorder{&events};
    // Declared after the recorder and the events, so it is released before the objects it writes
    // to.
    Subscription sub = controller_->m_onAdEvent.SubscribeScoped({&recorder, &Recorder::On});
    // 200 frames are 3.3 s, room for several half-second loads, so a retry would show as a second
    // "fail".
    Frames(200);
    EXPECT_FALSE(controller_->m_canShow());
    EXPECT_EQ(events, (std::vector<std::string>{"fail"}));
}

}  // namespace
}  // namespace game
