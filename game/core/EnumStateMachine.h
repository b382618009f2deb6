#pragma once

#include <type_traits>

#include "game/core/Message.h"

namespace game {

// The current value of an enumeration; every real change is said through m_onStateChange with
// (previous, new), after the new value is stored. Any value may follow any other.
//
//     EnumStateMachine<RaceState> m_raceState = RaceState::None;
//     m_raceState.m_onStateChange.Subscribe({this, &RaceHud::OnRaceState});
//     m_raceState.m_curState(RaceState::Starting);
//
// Setting the machine from one of its own change callbacks stores the value and then raises the
// message's recursion error. Main-thread only.
template <class T>
class EnumStateMachine {
    static_assert(std::is_enum_v<T>, "EnumStateMachine holds an enumeration");

public:
    // Also the conversion from a value; says nothing.
    EnumStateMachine(T defaultState) : _curState(defaultState) {}

    T m_curState() const { return _curState; }
    void m_curState(T value) {
        if (value == _curState) {
            return;
        }
        const T previous = _curState;
        _curState = value;
        m_onStateChange.Say(previous, value);
    }

    bool IsInState(T state) const { return _curState == state; }
    operator T() const { return _curState; }

    // Forces the machine into noneState and says (previous, noneState) even when it is there already,
    // so listeners can return to their neutral state.
    void ResetState(T noneState) {
        const T previous = _curState;
        _curState = noneState;
        m_onStateChange.Say(previous, noneState);
    }

    Message<T, T> m_onStateChange;

private:
    T _curState;
};

}  // namespace game
