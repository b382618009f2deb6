#include "game/ads/AdOverlayView.h"

#include <cmath>
#include <string>

#include "engine/scene/SceneObject.h"
#include "engine/services/Device.h"
#include "engine/services/RewardedAds.h"
#include "engine/ui/Text.h"
#include "game/core/Log.h"

namespace game {

engine::ads::AdService& AdOverlayView::service() const {
    return _adService != nullptr ? *_adService : engine::Device().ads;
}

void AdOverlayView::Awake() {
    Refresh();
}

// After every Update: the service advances its ads from a frame hook, so the panel follows it the
// frame an ad starts or ends.
void AdOverlayView::LateUpdate() {
    Refresh();
}

void AdOverlayView::Refresh() {
    const engine::ads::RewardedAd* ad = service().showing();
    if (engine::SceneObject* panel = m_panel.get();
        panel != nullptr && panel->activeSelf() != (ad != nullptr)) {
        panel->SetActive(ad != nullptr);
    }
    if (ad == nullptr) {
        _shownSeconds = -1;
        return;
    }
    const int seconds = static_cast<int>(std::ceil(ad->secondsLeft()));
    if (engine::Text* text = m_secondsText.get(); text != nullptr && seconds != _shownSeconds) {
        _shownSeconds = seconds;
        text->text(std::to_string(seconds));
    }
}

void AdOverlayView::OnCloseClick() {
    Log::Info("AdOverlayView.OnCloseClick");
    if (engine::ads::RewardedAd* ad = service().showing()) {
        ad->Skip();
    }
    Refresh();
}

}  // namespace game
