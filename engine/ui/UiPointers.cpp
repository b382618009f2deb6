// The pointer half of UiSystem: turns each frame's pointers into enter, leave, press, release,
// click and drag events (the rules are in PointerEvents.h).
#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// Null at the top of the hierarchy, which ends the upward walks below.
SceneObject* Parent(SceneObject* object) {
    Transform* parent = object->transform().parent();
    return parent != nullptr ? &parent->gameObject() : nullptr;
}

// An inactive object or a disabled component does not count as a handler, so FindHandler goes on
// to the ancestors past it.
template <class Handler>
bool HasHandler(const SceneObject& object) {
    if (!object.activeInHierarchy()) {
        return false;
    }
    for (const auto& component : object.components()) {
        if (component->enabled() && dynamic_cast<Handler*>(component.get()) != nullptr) {
            return true;
        }
    }
    return false;
}

// The first object from `from` upwards with an enabled handler of the kind.
template <class Handler>
SceneObject* FindHandler(SceneObject* from) {
    for (SceneObject* object = from; object != nullptr; object = Parent(object)) {
        if (HasHandler<Handler>(*object)) {
            return object;
        }
    }
    return nullptr;
}

// Calls the handlers of one kind on the object's enabled components. Indices, not iterators: a
// handler may add components.
template <class Handler, class Call>
void Execute(SceneObject* object, Call&& call) {
    // Callers pass targets that may be absent or gone, such as a press that no object took.
    if (object == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < object->components().size(); ++i) {
        Component* component = object->components()[i].get();
        // Asked again for each component just before its call, so a handler that deactivates the
        // object or disables a later component keeps the remaining calls from happening.
        if (!component->isActiveAndEnabled()) {
            continue;
        }
        if (auto* handler = dynamic_cast<Handler*>(component)) {
            call(*handler);
        }
    }
}

bool IsAncestorOrSelf(SceneObject* ancestor, SceneObject* object) {
    for (SceneObject* node = object; node != nullptr; node = Parent(node)) {
        if (node == ancestor) {
            return true;
        }
    }
    return false;
}

// Returns `a` itself when `b` lies below it, and nullptr when the two share no root. For a label
// in a button and the button itself the answer is the button.
SceneObject* CommonAncestor(SceneObject* a, SceneObject* b) {
    for (SceneObject* node = a; node != nullptr; node = Parent(node)) {
        if (IsAncestorOrSelf(node, b)) {
            return node;
        }
    }
    return nullptr;
}

}  // namespace

// One layout serves all pointers of the frame: Deliver hit-tests against the lists as they stand
// and does not lay out again.
void UiSystem::ProcessPointers(std::span<const Pointer> pointers) {
    Layout();
    for (PointerState& state : pointers_) {
        state.seen = false;
    }
    for (const Pointer& pointer : pointers) {
        Deliver(pointer);
    }
    // Pointers that vanished without ending are canceled (backwards: Deliver removes them).
    for (std::size_t i = pointers_.size(); i > 0; --i) {
        if (!pointers_[i - 1].seen) {
            // Sent at the last known position, so a vanished pointer gets its release and leave
            // events but no click.
            Deliver({pointers_[i - 1].id, pointers_[i - 1].position, PointerPhase::Canceled});
        }
    }
}

SceneObject* UiSystem::hovered(int pointerId) const {
    for (const PointerState& state : pointers_) {
        if (state.id == pointerId) {
            return state.hovered.get();
        }
    }
    return nullptr;
}

// The reference points into pointers_, so it holds only until a state is added or removed.
UiSystem::PointerState& UiSystem::StateFor(int id) {
    for (PointerState& state : pointers_) {
        if (state.id == id) {
            return state;
        }
    }
    PointerState& state = pointers_.emplace_back();
    state.id = id;
    return state;
}

void UiSystem::Deliver(const Pointer& pointer) {
    // Must be asked before StateFor adds the state. Without it, a new pointer at (300, 200) would
    // report a delta of (300, 200), measured from the default position, instead of zero.
    const bool known = std::any_of(pointers_.begin(), pointers_.end(),
                                   [&](const PointerState& state) { return state.id == pointer.id; });
    const bool ends = pointer.phase == PointerPhase::Ended || pointer.phase == PointerPhase::Canceled;
    if (!known && ends) {
        return;  // nothing began, nothing to end
    }
    PointerState& state = StateFor(pointer.id);
    const Vector2 delta = known ? pointer.position - state.position : Vector2::zero();
    state.position = pointer.position;
    state.seen = true;
    SceneObject* hit = HitObject(pointer.position);
    switch (pointer.phase) {
        case PointerPhase::Began:
        case PointerPhase::Moved:
        case PointerPhase::Stationary:
            // Hovering is updated first, so an element gets its enter event before its press.
            Hover(state, hit, pointer);
            if (state.down && pointer.phase == PointerPhase::Began) {
                Release(state, hit, pointer, false);  // a new press without an end: the old one is lost
            }
            // Any of the three phases can start a press, so a pointer first seen as Moved is still
            // pressed.
            if (!state.down) {
                Press(state, hit, pointer);
            } else {
                Move(state, pointer, delta);
            }
            break;
        case PointerPhase::Hover:
            // A pressed pointer that now merely hovers has let go without an Ended phase. This
            // counts as a normal release and may click.
            if (state.down) {
                Release(state, hit, pointer, true);
            }
            Hover(state, hit, pointer);
            break;
        case PointerPhase::Ended:
        case PointerPhase::Canceled:
            // First the move to the final element, then the release, then leave events for
            // everything still entered. The state is erased last because the calls before it use
            // the reference.
            Hover(state, hit, pointer);
            if (state.down) {
                Release(state, hit, pointer, pointer.phase == PointerPhase::Ended);
            }
            Hover(state, nullptr, pointer);
            std::erase_if(pointers_, [&](const PointerState& s) { return s.id == pointer.id; });
            break;
    }
}

namespace {

PointerEvent MakeEvent(const Pointer& pointer, Vector2 delta, Vector2 pressPosition, bool dragging,
                       SceneObject* hit, SceneObject* pressed) {
    PointerEvent event;
    event.pointerId = pointer.id;
    event.position = pointer.position;
    event.delta = delta;
    event.pressPosition = pressPosition;
    event.dragging = dragging;
    event.hit = hit;
    event.pressed = pressed;
    return event;
}

}  // namespace

// Only the parts of the two ancestor chains that differ get events. Moving from a label in button
// A to button B of the same panel sends leave to the label and A and enter to B, while the panel
// hears nothing. Both chains are walked from the deepest object upwards.
void UiSystem::Hover(PointerState& state, SceneObject* hit, const Pointer& pointer) {
    SceneObject* old = state.hovered.get();
    if (old == hit) {
        return;
    }
    SceneObject* common = old != nullptr && hit != nullptr ? CommonAncestor(old, hit) : nullptr;
    const PointerEvent event =
        MakeEvent(pointer, {}, state.pressPosition, state.dragging, hit, state.pressed.get());
    // Set before the handlers run, so a handler that asks hovered() gets the new element.
    state.hovered = hit;
    for (SceneObject* node = old; node != nullptr && node != common; node = Parent(node)) {
        Execute<PointerLeaveHandler>(node, [&](PointerLeaveHandler& h) { h.OnPointerLeave(event); });
    }
    for (SceneObject* node = hit; node != nullptr && node != common; node = Parent(node)) {
        Execute<PointerEnterHandler>(node, [&](PointerEnterHandler& h) { h.OnPointerEnter(event); });
    }
}

void UiSystem::Press(PointerState& state, SceneObject* hit, const Pointer& pointer) {
    state.down = true;
    state.dragging = false;
    state.clickable = true;
    state.pressPosition = pointer.position;
    state.pressHit = hit;
    // The nearest press handler takes the press. Failing that, the nearest click handler is
    // remembered for the release; the Execute below then calls nothing, since no press handler was
    // found.
    SceneObject* target = FindHandler<PointerPressHandler>(hit);
    if (target == nullptr) {
        target = FindHandler<PointerClickHandler>(hit);
    }
    state.pressed = target;
    // Looked up apart from the press target, so a list can take the drag while a button inside it
    // takes the press.
    state.drag = FindHandler<DragHandler>(hit);
    const PointerEvent event = MakeEvent(pointer, {}, pointer.position, false, hit, target);
    Execute<PointerPressHandler>(target, [&](PointerPressHandler& h) { h.OnPointerPress(event); });
}

void UiSystem::Move(PointerState& state, const Pointer& pointer, Vector2 delta) {
    SceneObject* drag = state.drag.get();
    // Without a drag handler the pointer may wander any distance and the press stays clickable.
    if (drag == nullptr) {
        return;
    }
    SceneObject* hit = state.hovered.get();
    // Measured from the press, not from the last position, so slow movement adds up: at a
    // threshold of 10, distances of 4, 8 and 11 begin the drag on the third move.
    if (!state.dragging && Distance(pointer.position, state.pressPosition) >= dragThreshold_) {
        state.dragging = true;
        const PointerEvent event =
            MakeEvent(pointer, delta, state.pressPosition, true, hit, state.pressed.get());
        Execute<BeginDragHandler>(drag, [&](BeginDragHandler& h) { h.OnBeginDrag(event); });
        // A drag taken by another object (a list around a button) ends the press without a click.
        if (SceneObject* pressed = state.pressed.get(); pressed != drag) {
            Execute<PointerReleaseHandler>(pressed,
                                           [&](PointerReleaseHandler& h) { h.OnPointerRelease(event); });
            state.pressed = nullptr;
            state.clickable = false;
        }
    }
    // The move that begins a drag also delivers the first OnDrag, with the same delta. A pointer
    // at rest delivers none.
    if (state.dragging && delta != Vector2::zero()) {
        const PointerEvent event =
            MakeEvent(pointer, delta, state.pressPosition, true, hit, state.pressed.get());
        Execute<DragHandler>(drag, [&](DragHandler& h) { h.OnDrag(event); });
    }
}

// Copies what the events need and resets the state before calling any handler, so handlers run
// with the press already over. The order is release, click, end of drag; a canceled pointer skips
// only the click.
void UiSystem::Release(PointerState& state, SceneObject* hit, const Pointer& pointer, bool canClick) {
    SceneObject* pressed = state.pressed.get();
    SceneObject* drag = state.drag.get();
    const bool wasDragging = state.dragging;
    const bool clickable = state.clickable;
    state.down = false;
    state.dragging = false;
    state.clickable = false;
    state.pressed = nullptr;
    state.pressHit = nullptr;
    state.drag = nullptr;
    const PointerEvent event = MakeEvent(pointer, {}, state.pressPosition, wasDragging, hit, pressed);
    Execute<PointerReleaseHandler>(pressed, [&](PointerReleaseHandler& h) { h.OnPointerRelease(event); });
    // The element under the pointer may differ from the one pressed as long as both lead up to the
    // same click handler: pressing a button's label and releasing over its icon clicks the button.
    if (canClick && clickable && pressed != nullptr && FindHandler<PointerClickHandler>(hit) == pressed) {
        Execute<PointerClickHandler>(pressed, [&](PointerClickHandler& h) { h.OnPointerClick(event); });
    }
    if (wasDragging && drag != nullptr) {
        Execute<EndDragHandler>(drag, [&](EndDragHandler& h) { h.OnEndDrag(event); });
    }
}

}  // namespace engine
