#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/event/DesignerEvent.h"

namespace engine::ads {

// The stand-in for a rewarded-video advertising SDK. Nothing is fetched from anywhere: an ad
// "loads" after a configurable delay (or fails to, when configured so) and, once shown, counts its
// watch time down. Watched to the end it raises the earned-reward event and then the closed event;
// skipped, only the closed event. Everything is driven by AdService::Update, which the main loop
// calls each frame with the real (unscaled) frame time; every callback runs from that call on the
// main thread, or from RewardedAd::Skip.

// The identifier of the stand-in's test ad unit; any other text works the same.
inline constexpr const char* kTestRewardedAdUnit = "stand-in/rewarded-test";

struct Reward {
    std::string type;
    double amount = 0.0;
};

// A default request: no targeting, no extras.
struct AdRequest {};

struct AdSettings {
    float initializeSeconds = 0.0f;  // initialisation completes on the first Update after this
    float loadSeconds = 1.0f;        // real time from Load to loaded (or failed)
    bool failLoads = false;          // every load fails, as without a network
    float watchSeconds = 5.0f;       // length of an ad; headless runs watch it to the end
    Reward reward{"Reward", 1.0};
};

class AdService;

class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
public:
    enum class State { Created, Loading, Loaded, FailedToLoad, Showing, Closed };

    const std::string& adUnitId() const { return adUnitId_; }
    State state() const { return state_; }

    // Starts loading; completes in a later Update. Ignored (with a warning) unless the ad is new or its
    // last load failed.
    void Load(const AdRequest& request);
    bool IsLoaded() const { return state_ == State::Loaded; }
    // Puts the loaded ad on screen. Returns false (with a warning) when it is not loaded or another ad
    // is showing.
    bool Show();

    // What a front end needs to draw the ad: whether it is on screen and how long it still runs.
    bool IsShowing() const { return state_ == State::Showing; }
    float secondsLeft() const { return state_ == State::Showing ? static_cast<float>(secondsLeft_) : 0.0f; }
    // The player closes the ad before its end: no reward, the closed event.
    void Skip();

    DesignerEvent<> m_onAdLoaded;
    DesignerEvent<const std::string&> m_onAdFailedToLoad;  // the reason
    DesignerEvent<const Reward&> m_onUserEarnedReward;
    DesignerEvent<> m_onAdClosed;

    ~RewardedAd();
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

private:
    friend class AdService;
    RewardedAd(AdService& service, std::string adUnitId);
    void Advance(double seconds);
    void Close(bool watched);
    // Keeps the service's count of loading and showing ads.
    void SetState(State state);

    AdService* service_;
    std::string adUnitId_;
    State state_ = State::Created;
    // Real time still to run, in double so that many small frame times add up exactly enough.
    double loadLeft_ = 0.0;
    double secondsLeft_ = 0.0;
};

class AdService {
public:
    explicit AdService(AdSettings settings = {});
    ~AdService();
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    // Starts initialisation; onComplete runs from a later Update (once, even if called again meanwhile,
    // the later callback replacing the earlier).
    void Initialize(std::function<void()> onComplete);
    bool initialized() const { return initialized_; }
    // The iOS option to pause the app while an ad is on screen; kept, with no effect on the desktop.
    void SetAppPauseOnBackground(bool pause) { pauseOnBackground_ = pause; }
    bool appPauseOnBackground() const { return pauseOnBackground_; }

    // A new rewarded ad for an ad unit. The caller owns it; dropping it (even from one of its own
    // event handlers) cancels it. The service must outlive its ads.
    std::shared_ptr<RewardedAd> CreateRewardedAd(std::string adUnitId);

    // Advances loads, the ad on screen and the initialisation by the real frame time. Called every
    // frame; most frames find the service idle and return at once.
    void Update(float realDeltaSeconds) {
        if (initializing_ || pruneAds_ || running_ != 0) {
            Advance(realDeltaSeconds);
        }
    }

    // The ad on screen, or nullptr (asked every frame by whatever draws it).
    RewardedAd* showing() const { return showing_; }

    AdSettings& settings() { return settings_; }
    const AdSettings& settings() const { return settings_; }

private:
    friend class RewardedAd;

    void Advance(float realDeltaSeconds);

    AdSettings settings_;
    std::vector<std::weak_ptr<RewardedAd>> ads_;
    // The ads one Update advances, kept between frames so a steady frame allocates nothing.
    std::vector<std::shared_ptr<RewardedAd>> advancing_;
    int running_ = 0;                // ads loading or on screen, the only ones an Update advances
    RewardedAd* showing_ = nullptr;  // kept by the ads' state changes: at most one shows at a time
    bool pruneAds_ = false;          // an ad has gone since the list was last cleaned
    std::function<void()> onInitialized_;
    double initializeLeft_ = 0.0;
    bool initializing_ = false;
    bool initialized_ = false;
    bool pauseOnBackground_ = false;
};

}  // namespace engine::ads
