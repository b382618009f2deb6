/*
 * Checks the view that shows a rewarded ad's panel, its countdown and its close button. A frame
 * hook feeds the engine's unscaled time to the ad service, and the view, given that service,
 * switches the panel and the text as the engine steps. The tests load an ad, show it, step frames
 * and read the panel's state back, while a listener counts the rewards paid.
 */
#include "game/ads/AdOverlayView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/services/RewardedAds.h"
#include "engine/ui/Text.h"

namespace game {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The stand-in's overlay over a 5-second ad that loads at once: the panel is up exactly while the
// ad plays, counts the whole seconds down, and its close button ends the ad without the reward.
class AdOverlayViewTest : public ::testing::Test {
protected:
    AdOverlayViewTest() {
        engine_.AddFrameHook([this] { ads_.Update(engine_.time().unscaledDeltaTime()); });
        engine::Scene& scene = engine_.CreateScene("Ads");
        engine::SceneObject& root = scene.CreateObject("Advertisement");
        panel_ = &scene.CreateObject("AdPanel", &root.transform());
        seconds_ = &scene.CreateObject("AdSeconds", &panel_->transform()).AddComponent<engine::Text>();
        // The batch stays open to the end of the constructor, so it covers adding the view and
        // filling in the fields below.
        engine::Engine::AwakeBatch batch(engine_);
        view_ = &root.AddComponent<AdOverlayView>();
        view_->m_adService(&ads_);
        view_->m_panel = panel_->ref();
        view_->m_secondsText = *seconds_;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine_.Step(kFrame);
        }
    }
    std::shared_ptr<engine::ads::RewardedAd> LoadedAd() {
        auto ad = ads_.CreateRewardedAd(engine::ads::kTestRewardedAdUnit);
        ad->m_onUserEarnedReward.AddListener([this](const engine::ads::Reward&) { ++rewards_; });
        ad->Load({});
        // A zero-length update is enough to finish a load that has no delay, without moving engine
        // time.
        ads_.Update(0.0f);
        EXPECT_TRUE(ad->IsLoaded());
        return ad;
    }

    // Declared before the engine, so it is destroyed after it: the frame hook and the view both
    // refer to this service.
    engine::ads::AdService ads_{engine::ads::AdSettings{0.0f, 0.0f, false, 5.0f, {"Gold", 5.0}}};
    engine::Engine engine_;
    engine::SceneObject* panel_ = nullptr;
    engine::Text* seconds_ = nullptr;
    AdOverlayView* view_ = nullptr;
    int rewards_ = 0;
};

TEST_F(AdOverlayViewTest, ThePanelIsUpWhileTheAdPlaysAndCountsItsSecondsDown) {
    Frames(1);
    EXPECT_FALSE(panel_->activeSelf()) << "no ad, no panel";
    const auto ad = LoadedAd();
    Frames(2);
    EXPECT_FALSE(panel_->activeSelf()) << "a loaded ad is not on screen yet";
    ASSERT_TRUE(ad->Show());
    Frames(1);
    EXPECT_TRUE(panel_->activeSelf());
    EXPECT_EQ(seconds_->text(), "5");
    std::vector<std::string> shown{seconds_->text()};
    // 360 frames are 6 s, a second more than the ad, so the loop still ends if the panel never
    // goes away. Only changes of text are recorded, and the last one must be 1, not 0.
    for (int frame = 0; frame < 6 * 60 && panel_->activeSelf(); ++frame) {
        Frames(1);
        if (panel_->activeSelf() && seconds_->text() != shown.back()) {
            shown.push_back(seconds_->text());
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    EXPECT_FALSE(panel_->activeSelf()) << "gone when the ad ends";
    EXPECT_EQ(rewards_, 1);
}

TEST_F(AdOverlayViewTest, TheCloseButtonEndsTheAdWithoutItsReward) {
    const auto ad = LoadedAd();
    ASSERT_TRUE(ad->Show());
    Frames(60);
    ASSERT_TRUE(panel_->activeSelf());
    // The close takes effect inside the call, so the panel is checked without stepping a frame.
    view_->OnCloseClick();
    EXPECT_FALSE(panel_->activeSelf());
    EXPECT_EQ(ad->state(), engine::ads::RewardedAd::State::Closed);
    // Runs past the point where the ad would have ended, to show that no reward arrives late.
    Frames(6 * 60);
    EXPECT_EQ(rewards_, 0);
    view_->OnCloseClick();  // nothing on screen: nothing happens
    EXPECT_FALSE(panel_->activeSelf());
}

}  // namespace
}  // namespace game
