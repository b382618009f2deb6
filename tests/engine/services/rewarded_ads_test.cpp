#include "engine/services/RewardedAds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Log.h"

namespace engine::ads {
namespace {

// Records every event of an ad as text, in order.
struct Recorder {
    std::vector<std::string> events;

    void Attach(RewardedAd& ad) {
        ad.m_onAdLoaded.AddListener([this] { events.push_back("loaded"); });
        ad.m_onAdFailedToLoad.AddListener([this](const std::string&) { events.push_back("failed"); });
        ad.m_onUserEarnedReward.AddListener([this](const Reward& reward) {
            events.push_back("reward " + reward.type + " " + std::to_string(static_cast<int>(reward.amount)));
        });
        ad.m_onAdClosed.AddListener([this] { events.push_back("closed"); });
    }
};

class RewardedAdTest : public ::testing::Test {
protected:
    RewardedAdTest() : service_(AdSettings{0.0f, 1.0f, false, 3.0f, {"Gold", 5.0}}) {}

    std::shared_ptr<RewardedAd> LoadedAd() {
        auto ad = service_.CreateRewardedAd(kTestRewardedAdUnit);
        recorder_.Attach(*ad);
        ad->Load(AdRequest{});
        service_.Update(1.0f);
        return ad;
    }

    CaptureLogSink log_;
    AdService service_;
    Recorder recorder_;
};

TEST_F(RewardedAdTest, InitialisationCompletesFromUpdateOnly) {
    service_.settings().initializeSeconds = 0.5f;
    int completions = 0;
    service_.Initialize([&] { ++completions; });
    EXPECT_FALSE(service_.initialized());
    service_.Update(0.25f);
    EXPECT_EQ(completions, 0);
    service_.Update(0.25f);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(service_.initialized());
    service_.Update(1.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(RewardedAdTest, LoadingTakesTheConfiguredRealTime) {
    auto ad = service_.CreateRewardedAd("unit");
    recorder_.Attach(*ad);
    ad->Load(AdRequest{});
    EXPECT_FALSE(ad->IsLoaded());
    service_.Update(0.6f);
    EXPECT_FALSE(ad->IsLoaded());
    EXPECT_TRUE(recorder_.events.empty());
    service_.Update(0.4f);
    EXPECT_TRUE(ad->IsLoaded());
    EXPECT_EQ(recorder_.events, std::vector<std::string>{"loaded"});

    // Sixty frames of a sixtieth of a second are one second, float rounding notwithstanding.
    auto framed = service_.CreateRewardedAd("unit");
    framed->Load(AdRequest{});
    for (int frame = 1; frame <= 60; ++frame) {
        EXPECT_EQ(framed->IsLoaded(), false) << frame;
        service_.Update(1.0f / 60.0f);
    }
    EXPECT_TRUE(framed->IsLoaded());
}

TEST_F(RewardedAdTest, FailedLoadsReportAndMayBeRetried) {
    service_.settings().failLoads = true;
    auto ad = LoadedAd();
    EXPECT_FALSE(ad->IsLoaded());
    EXPECT_EQ(recorder_.events, std::vector<std::string>{"failed"});
    service_.settings().failLoads = false;
    ad->Load(AdRequest{});
    service_.Update(1.0f);
    EXPECT_TRUE(ad->IsLoaded());
}

TEST_F(RewardedAdTest, WatchedToTheEndEarnsTheRewardThenCloses) {
    auto ad = LoadedAd();
    ASSERT_TRUE(ad->Show());
    EXPECT_EQ(service_.showing(), ad.get());
    EXPECT_FALSE(ad->IsLoaded());
    service_.Update(1.0f);
    EXPECT_FLOAT_EQ(ad->secondsLeft(), 2.0f);
    service_.Update(1.9f);
    EXPECT_TRUE(ad->IsShowing());
    service_.Update(0.1f);
    EXPECT_EQ(recorder_.events, (std::vector<std::string>{"loaded", "reward Gold 5", "closed"}));
    EXPECT_EQ(service_.showing(), nullptr);
    EXPECT_FALSE(ad->Show());  // an ad is shown once
}

TEST_F(RewardedAdTest, SkippingClosesWithoutReward) {
    auto ad = LoadedAd();
    ad->Show();
    service_.Update(1.0f);
    ad->Skip();
    service_.Update(5.0f);
    EXPECT_EQ(recorder_.events, (std::vector<std::string>{"loaded", "closed"}));
}

TEST_F(RewardedAdTest, ShowNeedsALoadedAdAndAFreeScreen) {
    auto loading = service_.CreateRewardedAd("unit");
    loading->Load(AdRequest{});
    EXPECT_FALSE(loading->Show());
    auto first = LoadedAd();
    auto second = LoadedAd();
    EXPECT_TRUE(first->Show());
    EXPECT_FALSE(second->Show());
    EXPECT_TRUE(second->IsLoaded());
}

// The ad on screen is what the overlay draws every frame: it must follow every way an ad leaves the
// screen (watched, skipped, dropped while showing) and the next one that shows.
TEST_F(RewardedAdTest, TheAdOnScreenFollowsShowsClosesAndDrops) {
    auto first = LoadedAd();
    auto second = LoadedAd();
    auto third = LoadedAd();
    EXPECT_EQ(service_.showing(), nullptr);
    ASSERT_TRUE(first->Show());
    EXPECT_EQ(service_.showing(), first.get());
    first->Skip();
    EXPECT_EQ(service_.showing(), nullptr);
    ASSERT_TRUE(second->Show());
    EXPECT_EQ(service_.showing(), second.get());
    second.reset();  // dropped mid-show: nothing is on screen any more
    EXPECT_EQ(service_.showing(), nullptr);
    service_.Update(1.0f);
    ASSERT_TRUE(third->Show());
    EXPECT_EQ(service_.showing(), third.get());
    service_.Update(3.0f);  // watched to the end
    EXPECT_EQ(service_.showing(), nullptr);
    EXPECT_FALSE(third->IsShowing());
}

// The usual controller: every close drops the ad and requests a new one, from inside the handler.
TEST_F(RewardedAdTest, AHandlerMayReplaceTheAdItIsCalledFor) {
    std::shared_ptr<RewardedAd> current;
    int rewards = 0;
    int requests = 0;
    std::function<void()> request = [&] {
        ++requests;
        current = service_.CreateRewardedAd("unit");
        current->m_onUserEarnedReward.AddListener([&](const Reward&) { ++rewards; });
        current->m_onAdClosed.AddListener([&] { request(); });
        current->Load(AdRequest{});
    };
    request();
    for (int round = 0; round < 3; ++round) {
        service_.Update(1.0f);
        ASSERT_TRUE(current->IsLoaded());
        ASSERT_TRUE(current->Show());
        if (round == 1) {
            current->Skip();
        } else {
            service_.Update(3.0f);
        }
        EXPECT_FALSE(current->IsLoaded());  // the fresh one is loading
    }
    EXPECT_EQ(rewards, 2);
    EXPECT_EQ(requests, 4);
}

TEST_F(RewardedAdTest, ADroppedAdRaisesNothing) {
    auto ad = service_.CreateRewardedAd("unit");
    recorder_.Attach(*ad);
    ad->Load(AdRequest{});
    ad.reset();
    service_.Update(2.0f);
    EXPECT_TRUE(recorder_.events.empty());
}

// Updates skip the ads when none is loading or on screen; each way an ad stops or starts running
// (loaded, failed, shown, closed, dropped mid-load) must keep the others advancing.
TEST_F(RewardedAdTest, AdsStartingAndStoppingKeepTheOthersAdvancing) {
    auto dropped = service_.CreateRewardedAd("dropped");
    dropped->Load(AdRequest{});
    dropped.reset();  // leaves while loading
    auto shown = LoadedAd();
    service_.Update(10.0f);  // nothing runs
    ASSERT_TRUE(shown->Show());
    auto waiting = service_.CreateRewardedAd("waiting");
    Recorder waitingEvents;
    waitingEvents.Attach(*waiting);
    service_.Update(2.0f);
    EXPECT_DOUBLE_EQ(shown->secondsLeft(), 1.0);
    service_.Update(1.0f);
    EXPECT_EQ(recorder_.events, (std::vector<std::string>{"loaded", "reward Gold 5", "closed"}));
    waiting->Load(AdRequest{});
    service_.Update(0.5f);
    EXPECT_TRUE(waitingEvents.events.empty());
    service_.Update(0.5f);
    EXPECT_EQ(waitingEvents.events, (std::vector<std::string>{"loaded"}));
}

}  // namespace
}  // namespace engine::ads
