/*
 * Counts the pointers over and pressing a control, derives one selection state from those counts
 * and its interactability, and tints the target graphic to match. The pointer handlers, the
 * setters and the enable callbacks change their part and then call ApplyTint(), which works the
 * state out afresh. Button adds a click that obeys the same interactability.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::interactable(bool value) {
    interactable_ = value;
    ApplyTint();
}

bool Selectable::IsInteractable() const {
    if (!interactable_) {
        return false;
    }
    // The walk starts at the control's own object, and one enabled group that is not interactable
    // blocks everything below it. Disabled groups are passed over.
    for (const Transform* node = &transform(); node != nullptr; node = node->parent()) {
        const CanvasGroup* group = node->gameObject().GetComponent<CanvasGroup>();
        if (group != nullptr && group->enabled() && !group->interactable()) {
            return false;
        }
    }
    return true;
}

void Selectable::colors(const ColorBlock& value) {
    colors_ = value;
    ApplyTint();
}

Graphic* Selectable::targetGraphic() const {
    // The flag also remembers a search that found nothing, and keeps a target set to null from
    // being replaced by a lookup.
    if (!targetLookedUp_) {
        targetGraphic_ = GetComponent<Graphic>();
        targetLookedUp_ = true;
    }
    return targetGraphic_.get();
}

void Selectable::targetGraphic(Graphic* value) {
    targetGraphic_ = value;
    targetLookedUp_ = true;
    ApplyTint();
}

SelectionState Selectable::currentState() const {
    // Order is priority: disabled hides a press, and a press hides the highlight.
    if (!IsInteractable()) {
        return SelectionState::Disabled;
    }
    if (pointersDown_ > 0) {
        return SelectionState::Pressed;
    }
    if (pointersInside_ > 0) {
        return SelectionState::Highlighted;
    }
    return SelectionState::Normal;
}

void Selectable::ApplyTint() {
    Graphic* graphic = targetGraphic();
    if (graphic == nullptr) {
        return;
    }
    Color tint = colors_.normal;
    switch (isActiveAndEnabled() ? currentState() : SelectionState::Normal) {
        case SelectionState::Normal:
            break;
        case SelectionState::Highlighted:
            tint = colors_.highlighted;
            break;
        case SelectionState::Pressed:
            tint = colors_.pressed;
            break;
        case SelectionState::Disabled:
            tint = colors_.disabled;
            break;
    }
    graphic->stateTint(tint * colors_.colorMultiplier);
}

void Selectable::OnPointerEnter(const PointerEvent& /*event*/) {
    ++pointersInside_;
    ApplyTint();
}

void Selectable::OnPointerLeave(const PointerEvent& /*event*/) {
    // Clamped because OnDisable() resets the count, and a leave may still arrive for an enter that
    // was forgotten.
    pointersInside_ = std::max(0, pointersInside_ - 1);
    ApplyTint();
}

void Selectable::OnPointerPress(const PointerEvent& /*event*/) {
    // A refused press is not counted, yet its release can still come; the clamp there keeps the
    // count from going negative.
    if (IsInteractable()) {
        ++pointersDown_;
    }
    ApplyTint();
}

void Selectable::OnPointerRelease(const PointerEvent& /*event*/) {
    pointersDown_ = std::max(0, pointersDown_ - 1);
    ApplyTint();
}

void Selectable::Awake() {
    ApplyTint();
}

void Selectable::OnEnable() {
    ApplyTint();
}

void Selectable::OnDisable() {
    // Pointers that were over or on it are forgotten: their leave and release may never come.
    pointersInside_ = 0;
    pointersDown_ = 0;
    ApplyTint();
}

bool Button::Click() {
    // Checked here as well, so calls from code follow the same rule as pointer clicks; the result
    // tells whether the listeners were invoked.
    if (!isActiveAndEnabled() || !IsInteractable()) {
        return false;
    }
    m_onClick.Invoke();
    return true;
}

void Button::OnPointerClick(const PointerEvent& /*event*/) {
    Click();
}

}  // namespace engine
