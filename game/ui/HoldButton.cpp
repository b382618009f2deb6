/*
 * Merges fingers, the mouse and the control key into one hold and a series of taps. Each source is
 * an id in _holders: the first to arrive says m_hold and the last to leave says m_unHold, so
 * overlapping sources make a single hold.
 */
#include "game/ui/HoldButton.h"

#include <algorithm>

#include "engine/di/Container.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/RectTransform.h"

namespace game {

namespace {
bool IsMouse(const engine::PointerEvent& event) {
    return event.pointerId == engine::kMousePointerId;
}
}  // namespace

void HoldButton::Inject(engine::di::Container& container) {
    _input = container.TryResolve<engine::Input>();
}

void HoldButton::OnPointerEnter(const engine::PointerEvent& event) {
    if (!IsMouse(event)) {
        // A finger holds from entering the button, even without a press on it; the mouse holds
        // only from its press.
        BeginHold(event.pointerId);
    }
}

void HoldButton::OnPointerLeave(const engine::PointerEvent& event) {
    // Ends a mouse hold too; the later release then finds no holder and says nothing.
    EndHold(event.pointerId);
}

void HoldButton::OnPointerPress(const engine::PointerEvent& event) {
    if (IsMouse(event)) {
        BeginHold(event.pointerId);
    }
    Tap(event.position);
}

void HoldButton::OnPointerRelease(const engine::PointerEvent& event) {
    if (IsMouse(event)) {
        EndHold(event.pointerId);
    }
}

void HoldButton::Update() {
    if (_input == nullptr) {
        return;
    }
    if (_input->GetActionDown(engine::InputAction::Control)) {
        BeginHold(kKeyHolder);
        // A key press has no pointer position, so the button's centre is used.
        Tap(ScreenCentre());
    }
    if (_input->GetActionUp(engine::InputAction::Control)) {
        EndHold(kKeyHolder);
    }
}

void HoldButton::OnDisable() {
    // A control that is gone holds nothing; its listeners are told no more.
    _holders.clear();
}

void HoldButton::BeginHold(int holder) {
    if (std::find(_holders.begin(), _holders.end(), holder) != _holders.end()) {
        return;
    }
    _holders.push_back(holder);
    if (_holders.size() == 1) {
        m_hold.Say();
    }
}

void HoldButton::EndHold(int holder) {
    const auto found = std::find(_holders.begin(), _holders.end(), holder);
    if (found == _holders.end()) {
        return;
    }
    _holders.erase(found);
    if (_holders.empty()) {
        m_unHold.Say();
    }
}

void HoldButton::Tap(engine::Vector2 screenPosition) {
    // Stored first, because HUDView reads the position while it handles the tap.
    _lastTapPosition = screenPosition;
    m_tap.Say();
}

engine::Vector2 HoldButton::ScreenCentre() const {
    const auto* rect = GetComponent<engine::RectTransform>();
    if (rect == nullptr || rect->canvas() == nullptr) {
        return {};
    }
    return rect->canvas()->CanvasToScreen(rect->canvasRect().center());
}

}  // namespace game
