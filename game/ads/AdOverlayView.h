#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class SceneObject;
class Text;
namespace ads {
class AdService;
}
}  // namespace engine

namespace game {

// What the advertising stand-in puts on screen while one of its rewarded ads plays (a real SDK draws
// its own): a panel over every screen, catching every pointer, with the whole seconds still to run
// and a close button that ends the ad early, without its reward. Shown while the service has an ad
// showing, hidden otherwise; the component stays on an object that is always active and switches
// m_panel.
class AdOverlayView : public engine::Component {
public:
    // --- designer-set ---
    engine::Ref<engine::SceneObject> m_panel;
    engine::Ref<engine::Text> m_secondsText;

    // The SDK to watch instead of the device's (tests); it must outlive the view.
    void m_adService(engine::ads::AdService* service) { _adService = service; }

    // Bound to the overlay's close button.
    void OnCloseClick();

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    engine::ads::AdService& service() const;
    void Refresh();

    engine::ads::AdService* _adService = nullptr;
    int _shownSeconds = -1;
};

}  // namespace game
