/*
 * Walks an object's subtree twice, once for graphic effects and once for TextGrayscalers, and sets
 * the enabled flag of each match; a null object is ignored.
 */
#include "game/ui/Grayscale.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/GraphicEffect.h"
#include "engine/util/ScratchVectors.h"
#include "game/ui/TextGrayscaler.h"

namespace game {

void SetGrayscale(engine::SceneObject* obj, bool grayscale) {
    if (obj == nullptr) {
        return;
    }
    // Buttons grey and ungrey on every screen change: the lists keep their room between calls.
    static engine::ScratchVectors<engine::GraphicEffect*> effectLists;
    static engine::ScratchVectors<TextGrayscaler*> textLists;
    const auto effects = effectLists.Borrow();
    obj->GetComponentsInChildren<engine::GraphicEffect>(true, *effects);
    for (engine::GraphicEffect* effect : *effects) {
        // An effect in another mode keeps its enabled flag, so greying and ungreying leave it as
        // it was.
        if (effect->effectMode() == engine::EffectMode::Grayscale) {
            effect->enabled(grayscale);
        }
    }
    const auto texts = textLists.Borrow();
    obj->GetComponentsInChildren<TextGrayscaler>(true, *texts);
    for (TextGrayscaler* text : *texts) {
        text->enabled(grayscale);
    }
}

}  // namespace game
