/*
 * Delivers presses, releases, clicks and taps to the screens of a race. Press takes one of two
 * routes: straight to the HoldButton's handlers, or, when the button's centre is not reachable or
 * a higher screen covers it, as a finger in uiFingers_ that the UI system processes. Release ends
 * the fingers of both routes together. Taps share uiFingers_ and are lifted by the next
 * BeginFrame, so that call belongs before the frame's new input. What is learned about the
 * button's place goes into the caller's ControlPlace and is reused from there.
 */
#include "host/sim/PlayerControl.h"

#include <algorithm>

#include "content/scenes/RaceScreens.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/race/DragRaceManager.h"
#include "game/ui/HUDView.h"
#include "game/ui/HoldButton.h"
#include "host/sim/InputScript.h"

namespace host::sim {

namespace {
// The walk starts at the object itself, so an object counts as its own ancestor. A null object
// gives false.
bool IsSelfOrAncestor(const engine::SceneObject* ancestor, const engine::SceneObject* object) {
    for (const engine::SceneObject* node = object; node != nullptr;) {
        if (node == ancestor) {
            return true;
        }
        const engine::Transform* parent = node->transform().parent();
        node = parent != nullptr ? &parent->gameObject() : nullptr;
    }
    return false;
}

// Finds the nearest button at or above the object, so a finger on a label or icon inside a button
// still finds that button.
engine::Button* ButtonAbove(engine::SceneObject* object) {
    for (engine::SceneObject* node = object; node != nullptr;) {
        if (auto* button = node->GetComponent<engine::Button>()) {
            return button;
        }
        engine::Transform* parent = node->transform().parent();
        node = parent != nullptr ? &parent->gameObject() : nullptr;
    }
    return nullptr;
}
}  // namespace

PlayerControl::PlayerControl(game::DragRaceManager& manager, content::RaceScreens& screens,
                             engine::UiSystem& ui, ControlPlace& place, Observer* observer)
    : manager_(manager), screens_(screens), ui_(ui), place_(place), observer_(observer) {}

// Looked up afresh on each call and null while there is no HUD, so callers have to check it.
game::HoldButton* PlayerControl::Control() const {
    return screens_.hud != nullptr ? screens_.hud->_transmissionButton.get() : nullptr;
}

bool PlayerControl::controlReady() {
    const game::HoldButton* control = Control();
    return control != nullptr && control->isActiveAndEnabled() && manager_.m_playerCar() != nullptr;
}

void PlayerControl::FindControlPlace() {
    // Set before anything can fail, so the search is made once. If it ends early, reachable stays
    // false and later presses go through the UI.
    place_.known = true;
    game::HoldButton* control = Control();
    const auto* rect = control != nullptr ? control->GetComponent<engine::RectTransform>() : nullptr;
    ui_.Layout();
    if (rect == nullptr || rect->canvas() == nullptr) {
        return;
    }
    place_.point = rect->canvas()->CanvasToScreen(rect->canvasRect().center());
    const engine::Graphic* hit = ui_.Raycast(place_.point);
    // The raycast may return a graphic that is a child of the control, so being below the control
    // in the hierarchy is enough.
    place_.reachable = hit != nullptr && IsSelfOrAncestor(&control->gameObject(), &hit->gameObject());
}

// Needs a non-null Control(), which Press checks first. The canvas found is kept for later calls.
bool PlayerControl::ControlCovered() {
    if (controlCanvas_ == nullptr) {
        // Found by the hierarchy: a scene not laid out yet has not told its rects their canvas.
        for (const engine::Transform* node = &Control()->transform();
             node != nullptr && controlCanvas_ == nullptr; node = node->parent()) {
            controlCanvas_ = node->gameObject().GetComponent<engine::Canvas>();
        }
    }
    const engine::Canvas* own = controlCanvas_;
    const int order = own != nullptr ? own->sortingOrder() : 0;
    for (const engine::LoadedLayout& layout : screens_.layouts()) {
        const engine::SceneObject* root = layout.root.get();
        // Only a layout with a strictly higher sorting order can cover the control. With the
        // control's canvas at 0, a layout at 0 is skipped and one at 1 is looked into.
        if (root == nullptr || layout.canvas == nullptr || layout.canvas == own ||
            layout.canvas->sortingOrder() <= order || !root->activeInHierarchy()) {
            continue;
        }
        // Overlays whose root stays up (the failed-save strip, the advertisement) cover the control
        // only while they show something a pointer can hit.
        root->GetComponentsInChildren<engine::Graphic>(false, coverScratch_);
        for (const engine::Graphic* graphic : coverScratch_) {
            // One such graphic anywhere in the layout is enough, even away from the control's
            // centre; the UI's own raycast then decides what the finger hits.
            if (graphic->raycastTarget() && graphic->isActiveAndEnabled()) {
                return true;
            }
        }
    }
    return false;
}

// Each call puts down one more finger without lifting the earlier ones, so two calls in a row
// leave two fingers down until Release.
void PlayerControl::Press() {
    game::HoldButton* control = Control();
    if (control == nullptr || !control->isActiveAndEnabled()) {
        return;
    }
    if (!place_.known) {
        FindControlPlace();
    }
    // Counted before the route is chosen, so pressed() is true for a finger that went to a
    // covering screen too.
    ++fingersDown_;
    if (!place_.reachable || ControlCovered()) {
        UiFinger finger;
        finger.pointer = {NextUiFingerId(), place_.point, engine::PointerPhase::Began};
        // Marks the finger for Release; without it the finger would stay down in the UI.
        finger.control = true;
        uiFingers_.push_back(std::move(finger));
        ProcessUiFingers();
        return;
    }
    engine::PointerEvent event;
    // Direct fingers take ids from 0 and UI fingers from kFirstUiFingerId, which keeps the two
    // ranges apart.
    event.pointerId = directDown_++;
    event.position = place_.point;
    event.pressPosition = place_.point;
    event.hit = &control->gameObject();
    event.pressed = &control->gameObject();
    control->OnPointerEnter(event);
    control->OnPointerPress(event);
}

void PlayerControl::Release() {
    if (fingersDown_ == 0) {
        return;
    }
    // Cleared before the handlers run, so pressed() already answers false if one of them asks.
    fingersDown_ = 0;
    game::HoldButton* control = Control();
    engine::PointerEvent event;
    event.position = place_.point;
    event.pressPosition = place_.point;
    event.hit = control != nullptr ? &control->gameObject() : nullptr;
    event.pressed = event.hit;
    // Ids are released from the highest down: with two fingers, 1 and then 0. The count reaches
    // zero even when the control is gone or disabled, in which case no events are sent. The
    // control is checked again for each finger, since handling one release may disable it.
    for (; directDown_ > 0; --directDown_) {
        event.pointerId = directDown_ - 1;
        if (control != nullptr && control->isActiveAndEnabled()) {
            control->OnPointerRelease(event);
            control->OnPointerLeave(event);
        }
    }
    bool throughUi = false;
    // Fingers of taps are left alone here; they wait for BeginFrame.
    for (UiFinger& finger : uiFingers_) {
        if (finger.control) {
            finger.pointer.phase = engine::PointerPhase::Ended;
            throughUi = true;
        }
    }
    if (throughUi) {
        ProcessUiFingers();
    }
}

bool PlayerControl::CanClick(std::string_view button) const {
    const engine::Button* target = screens_.FindButton(button);
    return target != nullptr && target->isActiveAndEnabled() && target->IsInteractable();
}

bool PlayerControl::Click(std::string_view button) {
    // A refused click returns before the observer is told, so the observer hears nothing of it.
    if (!CanClick(button)) {
        return false;
    }
    // Told first, so that what the click does follows it.
    if (observer_ != nullptr) {
        observer_->OnClicked(button);
    }
    return screens_.ClickButton(button);
}

void PlayerControl::Tap(engine::Vector2 referencePoint) {
    const engine::Vector2 screen = ui_.screenSize();
    UiFinger finger;
    finger.pointer = {NextUiFingerId(),
                      {referencePoint.x * screen.x / InputScript::kReferenceWidth,
                       referencePoint.y * screen.y / InputScript::kReferenceHeight},
                      engine::PointerPhase::Began};
    finger.endNextFrame = true;
    // The button the finger lands on clicks when the finger lifts on it.
    const engine::Graphic* hit = ui_.Raycast(finger.pointer.position);
    if (engine::Button* button = hit != nullptr ? ButtonAbove(&hit->gameObject()) : nullptr;
        button != nullptr && observer_ != nullptr) {
        // The listener captures the observer and a copy of the name, not `this` or the finger,
        // because the finger is moved into uiFingers_ and this object can be moved as well. The
        // finger holds the subscription, and ProcessUiFingers drops the finger only after the pass
        // that lifts it, so a click raised in that pass is still heard.
        Observer* observer = observer_;
        finger.onClick = button->m_onClick.AddScopedListener(
            [observer, name = std::string(button->gameObject().name())] { observer->OnClicked(name); });
    }
    uiFingers_.push_back(std::move(finger));
    ProcessUiFingers();
}

// A tap made in one frame lifts at the start of the next, so the UI sees its landing and its lift
// in separate passes. Called after a frame's taps, it would lift them at once.
void PlayerControl::BeginFrame() {
    bool due = false;
    for (UiFinger& finger : uiFingers_) {
        if (finger.endNextFrame) {
            finger.pointer.phase = engine::PointerPhase::Ended;
            due = true;
        }
    }
    if (due) {
        ProcessUiFingers();
    }
}

void PlayerControl::ProcessUiFingers() {
    // The UI gets copies of the pointers, so the phases in uiFingers_ change only here and where a
    // finger is ended.
    pointers_.clear();
    for (const UiFinger& finger : uiFingers_) {
        pointers_.push_back(finger.pointer);
    }
    ui_.ProcessPointers(pointers_);
    std::erase_if(uiFingers_,
                  [](const UiFinger& finger) { return finger.pointer.phase == engine::PointerPhase::Ended; });
    // The fingers that remain have had their landing reported; left at Began, they would land
    // again in the next pass.
    for (UiFinger& finger : uiFingers_) {
        finger.pointer.phase = engine::PointerPhase::Stationary;
    }
}

}  // namespace host::sim
