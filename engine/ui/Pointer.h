#pragma once

#include "engine/math/Vector2.h"

namespace engine {

// What a pointer does this frame. A finger is Began, then Moved or Stationary, then Ended or
// Canceled. A mouse uses the same phases while a button is down and Hover while none is.
enum class PointerPhase {
    Began,       // pressed this frame
    Moved,       // still pressed, at a new position
    Stationary,  // still pressed, where it was
    Ended,       // lifted this frame: the pointer is gone after it
    Canceled,    // taken away by the system: released without a click, then gone
    Hover,       // present but not pressed (a mouse with no button down); after a press it releases
};

// One pointer of one frame, as the UI reads input: a small plain record so that mapping a
// platform's touches onto it is one loop. Positions are screen pixels with the origin at the
// bottom-left corner and y up, the convention of every engine vector (a window system that counts
// y down from the top is mapped with y = height - y). A pointer that is missing from a frame's list
// counts as canceled.
struct Pointer {
    int id = 0;  // stable from Began to Ended; fingers use their own ids, the mouse kMousePointerId
    Vector2 position;
    PointerPhase phase = PointerPhase::Began;

    friend constexpr bool operator==(const Pointer&, const Pointer&) = default;
};

// The id the mouse uses; fingers' ids are zero or positive.
inline constexpr int kMousePointerId = -1;

// Pressed this frame or still held.
constexpr bool IsPressed(PointerPhase phase) {
    return phase == PointerPhase::Began || phase == PointerPhase::Moved || phase == PointerPhase::Stationary;
}

}  // namespace engine
