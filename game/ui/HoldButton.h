#pragma once

#include <vector>

#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"
#include "game/core/Message.h"

namespace engine {
class Input;
}

namespace game {

// The race's one touch control. A finger that touches it says m_hold (it enters) and m_tap (it
// presses); lifting the finger says m_unHold (it leaves). One touch is thus a tap and a hold that
// lasts while the finger stays down.
//
// The mouse hovers without pressing, so for it the hold is the button press instead: press says
// m_hold and m_tap, release (or leaving the control while pressed) m_unHold. The keyboard's and the
// controller's control keys (the Control action of the bound engine::Input) work the same way.
// Several fingers at once make one hold: m_hold when the first begins, m_unHold when the last ends.
class HoldButton : public engine::Component,
                   public engine::PointerEnterHandler,
                   public engine::PointerLeaveHandler,
                   public engine::PointerPressHandler,
                   public engine::PointerReleaseHandler {
public:
    Message<> m_hold;
    Message<> m_unHold;
    Message<> m_tap;

    void Inject(engine::di::Container& container) override;

    void OnPointerEnter(const engine::PointerEvent& event) override;
    void OnPointerLeave(const engine::PointerEvent& event) override;
    void OnPointerPress(const engine::PointerEvent& event) override;
    void OnPointerRelease(const engine::PointerEvent& event) override;

    bool m_isHeld() const { return !_holders.empty(); }
    // Where the last tap was made, in screen pixels: the pointer's position, or the control's centre
    // for a key.
    engine::Vector2 m_lastTapPosition() const { return _lastTapPosition; }

protected:
    void Update() override;
    void OnDisable() override;

private:
    static constexpr int kKeyHolder = -1000;
    void BeginHold(int holder);
    void EndHold(int holder);
    void Tap(engine::Vector2 screenPosition);
    engine::Vector2 ScreenCentre() const;

    const engine::Input* _input = nullptr;
    std::vector<int> _holders;
    engine::Vector2 _lastTapPosition;
};

}  // namespace game
