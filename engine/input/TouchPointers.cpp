/*
 * Turns one frame's touches and mouse state into a pointer list: ReadPointers translates each
 * touch's phase in turn, then adds a hovering mouse entry only when no touch carried the mouse's
 * finger id, so the mouse is not listed twice.
 */
#include "engine/input/TouchPointers.h"

namespace engine {
namespace {

PointerPhase ToPointerPhase(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return PointerPhase::Began;
        case TouchPhase::Moved:
            return PointerPhase::Moved;
        case TouchPhase::Stationary:
            return PointerPhase::Stationary;
        case TouchPhase::Ended:
            return PointerPhase::Ended;
        case TouchPhase::Canceled:
            return PointerPhase::Canceled;
    }
    // Reached only by a value outside the listed phases, which then ends the press without
    // counting as a release.
    return PointerPhase::Canceled;
}

}  // namespace

std::span<const Pointer> ReadPointers(const Input& input, std::vector<Pointer>& pointers) {
    pointers.clear();
    bool mouseTouches = false;
    for (const Touch& touch : input.touches()) {
        PointerPhase phase = ToPointerPhase(touch.phase);
        if (touch.fingerId == Input::kMouseFingerId) {
            mouseTouches = true;
            if (phase == PointerPhase::Ended && input.mousePresent()) {
                phase = PointerPhase::Hover;
            }
        }
        pointers.push_back({touch.fingerId, touch.position, phase});
    }
    if (!mouseTouches && input.mousePresent()) {
        pointers.push_back({kMousePointerId, input.mousePosition(), PointerPhase::Hover});
    }
    // The span views the caller's vector, so it holds only until that vector is next changed or
    // destroyed.
    return pointers;
}

}  // namespace engine
