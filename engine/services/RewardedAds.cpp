#include "engine/services/RewardedAds.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/log/Log.h"

namespace engine::ads {

RewardedAd::RewardedAd(AdService& service, std::string adUnitId)
    : service_(&service), adUnitId_(std::move(adUnitId)) {}

RewardedAd::~RewardedAd() {
    SetState(State::Closed);
    service_->pruneAds_ = true;
}

void RewardedAd::SetState(State state) {
    const auto running = [](State s) { return s == State::Loading || s == State::Showing; };
    if (running(state) != running(state_)) {
        service_->running_ += running(state) ? 1 : -1;
    }
    if (state == State::Showing) {
        service_->showing_ = this;
    } else if (service_->showing_ == this) {
        service_->showing_ = nullptr;
    }
    state_ = state;
}

void RewardedAd::Load(const AdRequest&) {
    if (state_ != State::Created && state_ != State::FailedToLoad) {
        log::Warning(fmt::format("Rewarded ad '{}': Load ignored, the ad has already loaded or is loading",
                                 adUnitId_));
        return;
    }
    SetState(State::Loading);
    loadLeft_ = service_->settings_.loadSeconds;
}

bool RewardedAd::Show() {
    if (state_ != State::Loaded) {
        log::Warning(fmt::format("Rewarded ad '{}': Show ignored, the ad is not loaded", adUnitId_));
        return false;
    }
    if (service_->showing()) {
        log::Warning(fmt::format("Rewarded ad '{}': Show ignored, another ad is on screen", adUnitId_));
        return false;
    }
    SetState(State::Showing);
    secondsLeft_ = std::max(service_->settings_.watchSeconds, 0.0f);
    return true;
}

void RewardedAd::Skip() {
    if (state_ == State::Showing) {
        Close(false);
    }
}

namespace {
// Frame times summed in float carry rounding; a wait this close to its end is over.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

void RewardedAd::Advance(double seconds) {
    switch (state_) {
        case State::Loading:
            loadLeft_ -= seconds;
            if (loadLeft_ <= kTimeEpsilon) {
                if (service_->settings_.failLoads) {
                    SetState(State::FailedToLoad);
                    m_onAdFailedToLoad.Invoke("no ad available");
                } else {
                    SetState(State::Loaded);
                    m_onAdLoaded.Invoke();
                }
            }
            break;
        case State::Showing:
            secondsLeft_ -= seconds;
            if (secondsLeft_ <= kTimeEpsilon) {
                Close(true);
            }
            break;
        default:
            break;
    }
}

void RewardedAd::Close(bool watched) {
    // A handler may drop the last owner of this ad; keep it alive until the events are out.
    const auto self = shared_from_this();
    SetState(State::Closed);
    secondsLeft_ = 0.0;
    if (watched) {
        m_onUserEarnedReward.Invoke(service_->settings_.reward);
    }
    m_onAdClosed.Invoke();
}

AdService::AdService(AdSettings settings) : settings_(std::move(settings)) {}

AdService::~AdService() = default;

void AdService::Initialize(std::function<void()> onComplete) {
    onInitialized_ = std::move(onComplete);
    if (initialized_) {
        // Already done: answer on the next Update like the first time.
        initializeLeft_ = 0.0;
    } else if (!initializing_) {
        initializeLeft_ = settings_.initializeSeconds;
    }
    initializing_ = true;
}

std::shared_ptr<RewardedAd> AdService::CreateRewardedAd(std::string adUnitId) {
    std::shared_ptr<RewardedAd> ad(new RewardedAd(*this, std::move(adUnitId)));
    ads_.push_back(ad);
    return ad;
}

void AdService::Advance(float realDeltaSeconds) {
    if (initializing_) {
        initializeLeft_ -= realDeltaSeconds;
        if (initializeLeft_ <= kTimeEpsilon) {
            initializing_ = false;
            initialized_ = true;
            if (auto onComplete = std::exchange(onInitialized_, nullptr)) {
                onComplete();
            }
        }
    }
    if (pruneAds_) {
        pruneAds_ = false;
        std::erase_if(ads_, [](const auto& ad) { return ad.expired(); });
    }
    if (running_ == 0) {
        return;  // no ad is loading or on screen: nothing to advance
    }
    // Handlers may create ads or drop them; advance the ones alive now. The list is taken out while
    // they run, so a handler that updates the service again gets a list of its own.
    std::vector<std::shared_ptr<RewardedAd>> alive = std::move(advancing_);
    alive.clear();
    for (const auto& weak : ads_) {
        if (auto ad = weak.lock()) {
            alive.push_back(std::move(ad));
        }
    }
    for (const auto& ad : alive) {
        ad->Advance(realDeltaSeconds);
    }
    alive.clear();
    advancing_ = std::move(alive);
}

}  // namespace engine::ads
