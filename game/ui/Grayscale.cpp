#include "game/ui/Grayscale.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/UiEffect.h"
#include "game/ui/TextGrayscaler.h"

namespace game {

void SetGrayscale(engine::SceneObject* obj, bool grayscale) {
    if (obj == nullptr) {
        return;
    }
    for (engine::UiEffect* effect : obj->GetComponentsInChildren<engine::UiEffect>(true)) {
        if (effect->effectMode() == engine::EffectMode::Grayscale) {
            effect->enabled(grayscale);
        }
    }
    for (TextGrayscaler* text : obj->GetComponentsInChildren<TextGrayscaler>(true)) {
        text->enabled(grayscale);
    }
}

}  // namespace game
