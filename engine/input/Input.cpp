/*
 * Collects key and touch events into a per-frame picture that the game can query. BeginFrame ages
 * the previous picture, then the press, move and release calls add to it, so it has to run before
 * the frame's events. Keys are kept as bitsets: held_ is the current state, down_ and up_ are this
 * frame's edges, and heldLastFrame_ lets several keys act as one control. Touches sit in touches_
 * with a parallel entries_, and both must be resized and reordered together.
 */
#include "engine/input/Input.h"

#include <array>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

constexpr std::array<Key, 3> kControlKeys = {Key::Space, Key::UpArrow, Key::GamepadA};
constexpr std::array<Key, 2> kBackKeys = {Key::Escape, Key::GamepadStart};

}  // namespace

std::string_view ToString(Key key) {
    // Indexed by the enum's value, so the order has to match Key. A key added at the end without a
    // name here would yield an empty string, not "Unknown".
    static constexpr std::array<std::string_view, kKeyCount> names = {
        "None",     "Space",    "UpArrow",      "DownArrow",  "LeftArrow", "RightArrow",
        "Return",   "Escape",   "Backspace",    "Tab",        "F11",       "F12",
        "GamepadA", "GamepadB", "GamepadStart", "GamepadBack"};
    const auto index = static_cast<std::size_t>(key);
    return index < names.size() ? names[index] : "Unknown";
}

const Touch& Input::GetTouch(int index) const {
    if (index < 0 || index >= touchCount()) {
        throw std::out_of_range("touch index " + std::to_string(index) + " of " +
                                std::to_string(touchCount()));
    }
    return touches_[static_cast<std::size_t>(index)];
}

template <class Keys>
bool Input::Any(const Keys& keys, const std::bitset<kKeyCount>& set) const {
    for (Key key : keys) {
        if (set.test(Bit(key))) {
            return true;
        }
    }
    return false;
}

bool Input::GetAction(InputAction action) const {
    return action == InputAction::Control ? Any(kControlKeys, held_) : Any(kBackKeys, held_);
}

// The keys of an action behave as one button. With Space held since the last frame, pressing
// UpArrow gives no second down. Swapping Space for UpArrow within one frame gives neither a down
// nor an up, and the action simply stays held.
bool Input::GetActionDown(InputAction action) const {
    if (action == InputAction::Control) {
        return Any(kControlKeys, down_) && !Any(kControlKeys, heldLastFrame_);
    }
    return Any(kBackKeys, down_) && !Any(kBackKeys, heldLastFrame_);
}

bool Input::GetActionUp(InputAction action) const {
    if (action == InputAction::Control) {
        return Any(kControlKeys, up_) && !Any(kControlKeys, held_);
    }
    return Any(kBackKeys, up_) && !Any(kBackKeys, held_);
}

void Input::BeginFrame() {
    // Compacts both vectors in place and keeps the order; kept never passes i, so no unread
    // element is overwritten.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < touches_.size(); ++i) {
        Touch& touch = touches_[i];
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
            continue;
        }
        // The touch was lifted in the frame it began, and that frame showed Began; now it shows
        // Ended, and the next BeginFrame drops it.
        if (entries_[i].pendingEnd) {
            touch.phase = TouchPhase::Ended;
            entries_[i].pendingEnd = false;
        } else {
            touch.phase = TouchPhase::Stationary;
        }
        touch.deltaPosition = Vector2::zero();
        touches_[kept] = touch;
        entries_[kept] = entries_[i];
        ++kept;
    }
    touches_.resize(kept);
    entries_.resize(kept);
    // Copied before this frame's events arrive, so it holds the state at the end of the last
    // frame.
    heldLastFrame_ = held_;
    down_.reset();
    up_.reset();
}

void Input::PressKey(Key key) {
    // Count is tested before the bitset is, as it lies past the last bit and std::bitset::test
    // would throw. A repeated press of a held key makes no new down edge.
    if (key == Key::None || key == Key::Count || held_.test(Bit(key))) {
        return;
    }
    held_.set(Bit(key));
    down_.set(Bit(key));
}

void Input::ReleaseKey(Key key) {
    if (key == Key::None || key == Key::Count || !held_.test(Bit(key))) {
        return;
    }
    held_.reset(Bit(key));
    // The down edge is left alone, so a key tapped within one frame reports both edges.
    up_.set(Bit(key));
}

// Skips finished touches, so a finger id that comes down again in the frame its last touch ended
// gets a new element. The pointer is good only until touches_ next grows or shrinks.
Touch* Input::Find(int fingerId) {
    for (Touch& touch : touches_) {
        if (touch.fingerId == fingerId && touch.phase != TouchPhase::Ended &&
            touch.phase != TouchPhase::Canceled) {
            return &touch;
        }
    }
    return nullptr;
}

void Input::MouseMove(Vector2 position) {
    mousePosition_ = position;
    mousePresent_ = true;
}

void Input::TouchDown(int fingerId, Vector2 position) {
    if (fingerId == kMouseFingerId) {
        MouseMove(position);
    }
    if (Touch* touch = Find(fingerId)) {
        // A second down without an up (a lost event): the touch starts again.
        *touch = Touch{fingerId, position, Vector2::zero(), position, TouchPhase::Began};
        entries_[static_cast<std::size_t>(touch - touches_.data())] = Entry{};
        return;
    }
    touches_.push_back(Touch{fingerId, position, Vector2::zero(), position, TouchPhase::Began});
    entries_.push_back(Entry{});
}

void Input::TouchMove(int fingerId, Vector2 position) {
    if (fingerId == kMouseFingerId) {
        mousePosition_ = position;  // a held mouse may be outside the window: presence stays as it was
    }
    Touch* touch = Find(fingerId);
    if (!touch) {
        return;
    }
    // Adds up over the frame: moves of 3 and then 4 pixels to the right give a delta of 7.
    touch->deltaPosition += position - touch->position;
    touch->position = position;
    // Began outlasts moves in the same frame, or the game would miss the start of the touch.
    if (touch->phase != TouchPhase::Began) {
        touch->phase = TouchPhase::Moved;
    }
}

void Input::TouchUp(int fingerId, Vector2 position) {
    if (fingerId == kMouseFingerId) {
        mousePosition_ = position;  // a held mouse may be outside the window: presence stays as it was
    }
    Touch* touch = Find(fingerId);
    if (!touch) {
        return;
    }
    // The touch's offset in touches_ is also the index of its entry.
    Entry& entry = entries_[static_cast<std::size_t>(touch - touches_.data())];
    if (entry.pendingEnd) {
        return;
    }
    touch->deltaPosition += position - touch->position;
    touch->position = position;
    if (touch->phase == TouchPhase::Began) {
        // Ending it now would hide Began, so the end waits for the next BeginFrame.
        entry.pendingEnd = true;
    } else {
        touch->phase = TouchPhase::Ended;
    }
}

void Input::ReleaseAll() {
    for (std::size_t key = 0; key < kKeyCount; ++key) {
        if (held_.test(key)) {
            held_.reset(key);
            up_.set(key);
        }
    }
    for (std::size_t i = 0; i < touches_.size(); ++i) {
        // A touch already lifted keeps Ended and still counts as a normal release. A tap waiting
        // for its delayed end is canceled instead, and its flag is cleared.
        if (touches_[i].phase != TouchPhase::Ended) {
            touches_[i].phase = TouchPhase::Canceled;
        }
        entries_[i].pendingEnd = false;
    }
    mousePresent_ = false;
}

}  // namespace engine
