#pragma once

#include "engine/math/Vector2.h"

namespace engine {

class SceneObject;

// What a pointer handler is told. Positions are screen pixels (y up, see Pointer).
struct PointerEvent {
    int pointerId = 0;
    Vector2 position;
    Vector2 delta;          // movement since the pointer's last frame
    Vector2 pressPosition;  // where the press began
    bool dragging = false;
    SceneObject* hit = nullptr;      // the element under the pointer now (nullptr: none)
    SceneObject* pressed = nullptr;  // the element that took the press (nullptr: none)
};

// Components receive pointer events by implementing these interfaces (a component may implement
// several). The UI delivers, per pointer id:
//  - enter / leave: when the element under the pointer changes, to the old element and its
//    ancestors up to the one shared with the new element (leave), and to the new one and its
//    ancestors up to the shared one (enter). A finger enters when it touches down and leaves when
//    it lifts; a mouse enters and leaves as it moves (also while no button is down).
//  - press: when the pointer goes down, to the first object from the hit element upwards with a
//    press handler (else with a click handler): that object took the press.
//  - release: when the press ends, to the object that took it, wherever the pointer is then.
//  - click: after the release, to the object that took the press, when the first object with a
//    click handler above the element under the pointer is that same object. Pressing on A and
//    releasing on B clicks nothing.
//  - begin drag / drag / end drag: to the first object with a drag handler above the element
//    pressed, once the pointer has moved dragThreshold pixels from the press; drag at every move
//    after that, end drag at the release. When that object is not the one that took the press,
//    the press is released at the drag's start and no click follows.
// Handlers are called on enabled components of active objects only. A canceled pointer is
// released without a click, ends its drag and leaves.
class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEvent& event) = 0;
};
class PointerLeaveHandler {
public:
    virtual ~PointerLeaveHandler() = default;
    virtual void OnPointerLeave(const PointerEvent& event) = 0;
};
class PointerPressHandler {
public:
    virtual ~PointerPressHandler() = default;
    virtual void OnPointerPress(const PointerEvent& event) = 0;
};
class PointerReleaseHandler {
public:
    virtual ~PointerReleaseHandler() = default;
    virtual void OnPointerRelease(const PointerEvent& event) = 0;
};
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEvent& event) = 0;
};
class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEvent& event) = 0;
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(const PointerEvent& event) = 0;
};
class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(const PointerEvent& event) = 0;
};

}  // namespace engine
