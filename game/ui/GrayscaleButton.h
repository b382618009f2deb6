#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace game {

// Makes its button grey and inert while this component is disabled, and normal again while it is
// enabled: the button's interactable flag follows the component, and the grayscale effects and
// TextGrayscalers under the button follow the opposite. Deactivating the whole object leaves the
// component enabled and so restores the normal look.
class GrayscaleButton : public engine::Component {
public:
    static void SetGrayscale(engine::SceneObject* obj, bool grayscale);

protected:
    void Awake() override;
    void OnEnable() override { Apply(); }
    void OnDisable() override { Apply(); }

private:
    void Apply();

    engine::Ref<engine::Button> _button;
};

}  // namespace game
