#pragma once

#include <bitset>
#include <span>
#include <vector>

#include "engine/input/Key.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Pointer.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen (the mouse is one too, with its button held). Positions are pixels of the
// drawable, origin at the bottom left and y up, as the UI's pointers.
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;  // moved since the last frame
    Vector2 startPosition;  // where it began
    TouchPhase phase = TouchPhase::Began;
};

// What the player's devices did, frame by frame. The platform writes it between frames (BeginFrame,
// then the events); the game reads it during the frame.
//
// A touch shows each phase for at least one frame: Began in the frame it went down, Moved or
// Stationary while held, Ended (or Canceled) in the frame it was lifted, then it is gone. A touch
// lifted in the frame it went down is Began in that frame and Ended in the next, so a quick tap is
// never lost. A key pressed and released within one frame is down and up in that frame, not held.
//
// The mouse is also tracked while no button is down: where it is, as long as it is over the window,
// so the UI can show what it hovers. ReadPointers (TouchPointers.h) turns all of it into the UI's
// pointers.
class Input {
public:
    // The mouse's touch id, the UI's mouse pointer id; fingers get ids from 1.
    static constexpr int kMouseFingerId = kMousePointerId;

    // --- read during the frame ---
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // Throws std::out_of_range.
    const Touch& GetTouch(int index) const;
    std::span<const Touch> touches() const { return touches_; }

    // Whether the mouse is over the window (with a button down or not), and where it last was.
    bool mousePresent() const { return mousePresent_; }
    Vector2 mousePosition() const { return mousePosition_; }

    bool GetKey(Key key) const { return held_.test(Bit(key)); }
    bool GetKeyDown(Key key) const { return down_.test(Bit(key)); }
    bool GetKeyUp(Key key) const { return up_.test(Bit(key)); }
    // Held: any of the action's keys is held. Down: one went down this frame while none was held in the
    // last. Up: one went up this frame and none is held now.
    bool GetAction(InputAction action) const;
    bool GetActionDown(InputAction action) const;
    bool GetActionUp(InputAction action) const;

    // --- written by the platform ---
    // Starts a new frame: drops ended touches, advances the phases, clears this frame's key edges.
    void BeginFrame();
    void PressKey(Key key);
    void ReleaseKey(Key key);
    void TouchDown(int fingerId, Vector2 position);
    void TouchMove(int fingerId, Vector2 position);
    void TouchUp(int fingerId, Vector2 position);
    // The mouse moved over the window with no button down. The touches of kMouseFingerId move it too;
    // its press puts it over the window.
    void MouseMove(Vector2 position);
    // The mouse left the window.
    void MouseLeave() { mousePresent_ = false; }
    // Lets go of everything (focus lost): keys up, touches canceled, the mouse gone until it moves.
    void ReleaseAll();

private:
    static std::size_t Bit(Key key) { return static_cast<std::size_t>(key); }
    Touch* Find(int fingerId);
    template <class Keys>
    bool Any(const Keys& keys, const std::bitset<kKeyCount>& set) const;

    struct Entry {
        bool pendingEnd = false;
    };
    std::vector<Touch> touches_;
    std::vector<Entry> entries_;  // beside touches_
    std::bitset<kKeyCount> held_;
    std::bitset<kKeyCount> down_;
    std::bitset<kKeyCount> up_;
    std::bitset<kKeyCount> heldLastFrame_;
    Vector2 mousePosition_;
    bool mousePresent_ = false;
};

}  // namespace engine
