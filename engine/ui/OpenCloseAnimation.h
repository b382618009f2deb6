#pragma once

#include "engine/event/DesignerEvent.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/ui/Ease.h"

namespace engine {

// What an OpenCloseAnimation does with its object once closed.
enum class AfterClose { Stay, Deactivate, Destroy };

// Pops its object open and shut: opening scales it from closedScale to openScale along openEase
// (and fades a CanvasGroup on the object from 0 to 1 when there is one), closing does the reverse
// along closeEase. OpenClose() opens, holds open for holdDuration and closes; a warning marker
// plays it once and removes itself (afterClose). Time is unscaled unless useUnscaledTime is off.
class OpenCloseAnimation : public Component {
public:
    enum class State { Closed, Opening, Open, Closing };

    DesignerEvent<> m_onOpened;
    DesignerEvent<> m_onClosed;

    float openDuration = 0.2f;
    float holdDuration = 0.6f;  // OpenClose only
    float closeDuration = 0.2f;
    Ease openEase = Ease::OutBack;
    Ease closeEase = Ease::InBack;
    Vector3 closedScale = Vector3::zero();
    Vector3 openScale = Vector3::one();
    AfterClose afterClose = AfterClose::Stay;
    bool useUnscaledTime = true;

    void Open();
    void Close();
    void OpenClose();
    State state() const { return state_; }
    // 0 closed ... 1 open, as last applied (eased; back curves overshoot).
    float openness() const { return openness_; }

protected:
    void Update() override;

private:
    void Apply(float openness);
    void Finish(State state);

    State state_ = State::Closed;
    float phaseTime_ = 0.0f;
    float openness_ = 0.0f;
    bool closeAfterHold_ = false;
    bool holding_ = false;
};

}  // namespace engine
