/*
 * Follows each touch from press to release and calls the handlers of the UI elements it meets.
 * Process raycasts every touch once and passes the hit to Down, Move or Up according to its phase,
 * and those use Hover for enter and exit. A Pointer remembers between frames what was pressed,
 * what is hovered and whether a drag runs. Release and drag calls go to the pressed object,
 * wherever the pointer is now.
 */
#include "engine/input/PointerEvents.h"

namespace engine {
namespace {

// The object of the component that handles T for hit, so identity can be compared.
template <class T>
SceneObject* HandlerObject(SceneObject* hit) {
    T* handler = FindHandler<T>(hit);
    // A cross cast from the handler interface to Component; it succeeds because FindHandler takes
    // handlers only from component lists.
    return handler ? &dynamic_cast<Component*>(handler)->gameObject() : nullptr;
}

}  // namespace

PointerEvents::Pointer& PointerEvents::Get(int id) {
    for (Pointer& pointer : pointers_) {
        if (pointer.id == id) {
            return pointer;
        }
    }
    // Reuses the slot of a finished pointer, so the vector grows only with the number of pointers
    // down at once. The returned reference lasts until the next push_back.
    for (Pointer& pointer : pointers_) {
        if (!pointer.live) {
            pointer = Pointer{};
            pointer.id = id;
            return pointer;
        }
    }
    pointers_.push_back(Pointer{});
    pointers_.back().id = id;
    return pointers_.back();
}

void PointerEvents::Process(const Input& input, const PointerRaycast& raycast) {
    for (const Touch& touch : input.touches()) {
        Pointer& pointer = Get(touch.fingerId);
        // An empty raycast function counts as hitting nothing.
        SceneObject* hit = raycast ? raycast(touch.position) : nullptr;
        switch (touch.phase) {
            case TouchPhase::Began:
                Down(pointer, touch, hit);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                // A touch whose press was not seen here has no pressed object, so its moves and
                // release are ignored.
                if (pointer.live) {
                    Move(pointer, touch, hit);
                }
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (pointer.live) {
                    Up(pointer, touch, hit, touch.phase == TouchPhase::Canceled);
                }
                break;
        }
    }
}

void PointerEvents::Hover(Pointer& pointer, SceneObject* hit) {
    SceneObject* before = pointer.hovered.get();
    // Compares the hit objects, not their handlers: sliding from a button's label to its icon
    // sends the button an exit and then an enter.
    if (before == hit) {
        return;
    }
    if (auto* exit = FindHandler<PointerExitHandler>(before)) {
        exit->OnPointerExit(pointer.data);
    }
    pointer.hovered = Ref<SceneObject>(hit);
    if (auto* enter = FindHandler<PointerEnterHandler>(hit)) {
        enter->OnPointerEnter(pointer.data);
    }
}

void PointerEvents::Down(Pointer& pointer, const Touch& touch, SceneObject* hit) {
    pointer.live = true;
    pointer.data = PointerEventData{touch.fingerId, touch.position, Vector2::zero(), touch.position, false};
    pointer.pressed = Ref<SceneObject>(hit);
    pointer.hovered = nullptr;
    Hover(pointer, hit);
    if (auto* down = FindHandler<PointerDownHandler>(hit)) {
        down->OnPointerDown(pointer.data);
    }
}

void PointerEvents::Move(Pointer& pointer, const Touch& touch, SceneObject* hit) {
    // The delta has to be taken before the stored position is overwritten.
    pointer.data.delta = touch.position - pointer.data.position;
    pointer.data.position = touch.position;
    Hover(pointer, hit);
    DragHandler* drag = FindHandler<DragHandler>(pointer.pressed.get());
    // Without a drag handler dragging stays false, so a long slide can still end as a click.
    if (!drag) {
        return;
    }
    if (!pointer.data.dragging &&
        (touch.position - pointer.data.pressPosition).sqrMagnitude() >= kDragThreshold * kDragThreshold) {
        pointer.data.dragging = true;
        drag->OnBeginDrag(pointer.data);
    }
    // The move that crosses the threshold gets OnBeginDrag and OnDrag in the same call; a
    // stationary frame sends no OnDrag.
    if (pointer.data.dragging && touch.phase == TouchPhase::Moved) {
        drag->OnDrag(pointer.data);
    }
}

void PointerEvents::Up(Pointer& pointer, const Touch& touch, SceneObject* hit, bool canceled) {
    pointer.data.delta = touch.position - pointer.data.position;
    pointer.data.position = touch.position;
    SceneObject* pressed = pointer.pressed.get();
    if (auto* up = FindHandler<PointerUpHandler>(pressed)) {
        up->OnPointerUp(pointer.data);
    }
    // A canceled touch still gets its up and, if dragging, its end of drag, but never a click.
    if (!canceled && !pointer.data.dragging) {
        SceneObject* pressedClick = HandlerObject<PointerClickHandler>(pressed);
        // Compares the objects that own the click handlers, so pressing a button's label and
        // lifting over its background still clicks.
        if (pressedClick && pressedClick == HandlerObject<PointerClickHandler>(hit)) {
            FindHandler<PointerClickHandler>(pressedClick)->OnPointerClick(pointer.data);
        }
    }
    if (pointer.data.dragging) {
        if (auto* drag = FindHandler<DragHandler>(pressed)) {
            drag->OnEndDrag(pointer.data);
        }
    }
    // A lifted pointer hovers nothing, so the element under it gets its exit last, after up, click
    // and end of drag.
    Hover(pointer, nullptr);
    pointer.live = false;
    pointer.pressed = nullptr;
}

}  // namespace engine
