/*
 * Turns the component's own enabled flag into the button's look and response through Apply.
 */
#include "game/ui/GrayscaleButton.h"

#include "engine/scene/SceneObject.h"
#include "engine/ui/Selectable.h"
#include "game/ui/Grayscale.h"

namespace game {

void GrayscaleButton::SetGrayscale(engine::SceneObject* obj, bool grayscale) {
    game::SetGrayscale(obj, grayscale);
}

void GrayscaleButton::Awake() {
    _button = GetComponent<engine::Button>();
}

// Reads enabled() instead of taking an argument, so OnEnable and OnDisable can share it.
void GrayscaleButton::Apply() {
    if (engine::Button* button = _button.get()) {
        button->interactable(enabled());
    }
    SetGrayscale(&gameObject(), !enabled());
}

}  // namespace game
