#pragma once

#include <functional>
#include <vector>

#include "engine/input/Input.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Object.h"

namespace engine {

class SceneObject;

// One pointer (touch or mouse) as UI elements see it. Positions in pixels, origin bottom left.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position;
    Vector2 delta;          // since the last event of this pointer
    Vector2 pressPosition;  // where it went down
    bool dragging = false;
};

// What a UI element's component implements to hear a pointer. Each is found on the object the pointer
// hit or, failing that, on the nearest ancestor that has one (a button's label passes the click to the
// button).
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};
// Said to the object that got the down, wherever the pointer is lifted.
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};
// Down and up over the same handler, without a drag in between.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};
class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& data) = 0;
};
class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& data) = 0;
};
// A drag begins once the pointer has moved kDragThreshold pixels from where it went down; the handler
// found at the down gets OnBeginDrag, then OnDrag for each move, then OnEndDrag when it is lifted.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& /*data*/) {}
    virtual void OnDrag(const PointerEventData& data) = 0;
    virtual void OnEndDrag(const PointerEventData& /*data*/) {}
};

// The UI element under a screen point, or null: the UI toolkit's raycaster.
using PointerRaycast = std::function<SceneObject*(Vector2 screenPoint)>;

// Turns the frame's touches into calls on UI elements' handlers. Call Process once a frame, after the
// platform has written the input. Holds handles, so an element destroyed meanwhile is skipped.
class PointerEvents {
public:
    static constexpr float kDragThreshold = 10.0f;

    void Process(const Input& input, const PointerRaycast& raycast);

private:
    struct Pointer {
        int id = 0;
        Ref<SceneObject> pressed;  // the object hit at the down
        Ref<SceneObject> hovered;
        PointerEventData data;
        bool live = false;
    };
    Pointer& Get(int id);
    void Down(Pointer& pointer, const Touch& touch, SceneObject* hit);
    void Move(Pointer& pointer, const Touch& touch, SceneObject* hit);
    void Up(Pointer& pointer, const Touch& touch, SceneObject* hit, bool canceled);
    void Hover(Pointer& pointer, SceneObject* hit);

    std::vector<Pointer> pointers_;
};

// The first component of type T on the object or its nearest ancestor that has one; null when none.
template <class T>
T* FindHandler(SceneObject* object);

}  // namespace engine

#include "engine/scene/SceneObject.h"

namespace engine {

template <class T>
T* FindHandler(SceneObject* object) {
    for (Transform* node = object ? &object->transform() : nullptr; node; node = node->parent()) {
        for (const auto& component : node->gameObject().components()) {
            if (auto* handler = dynamic_cast<T*>(component.get());
                handler && component->isActiveAndEnabled()) {
                return handler;
            }
        }
    }
    return nullptr;
}

}  // namespace engine
