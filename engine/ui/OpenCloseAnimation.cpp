/*
 * Turns frame time into an openness value, and openness into the object's scale and a group's
 * alpha. Open() and Close() start a phase at its first pose, Update() advances it, and Finish()
 * settles the resting state before it tells the listeners. The hold flags decide whether the open
 * state rests or counts down to a close.
 */
#include "engine/ui/OpenCloseAnimation.h"

#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"

namespace engine {

void OpenCloseAnimation::Open() {
    state_ = State::Opening;
    phaseTime_ = 0.0f;
    closeAfterHold_ = false;
    holding_ = false;
    Apply(0.0f);
}

void OpenCloseAnimation::Close() {
    state_ = State::Closing;
    phaseTime_ = 0.0f;
    holding_ = false;
    Apply(1.0f);
}

void OpenCloseAnimation::OpenClose() {
    Open();
    // Set after Open(), which clears this flag.
    closeAfterHold_ = true;
}

void OpenCloseAnimation::Update() {
    if (state_ == State::Closed || (state_ == State::Open && !holding_)) {
        return;
    }
    phaseTime_ += useUnscaledTime ? time().unscaledDeltaTime() : time().deltaTime();
    switch (state_) {
        case State::Opening:
            // A zero duration ends here, so the division below never sees zero.
            if (phaseTime_ >= openDuration) {
                Apply(1.0f);
                Finish(State::Open);
            } else {
                Apply(Evaluate(openEase, phaseTime_ / openDuration));
            }
            break;
        case State::Open:
            if (phaseTime_ >= holdDuration) {
                Close();
            }
            break;
        case State::Closing:
            if (phaseTime_ >= closeDuration) {
                Apply(0.0f);
                Finish(State::Closed);
            } else {
                Apply(1.0f - Evaluate(closeEase, phaseTime_ / closeDuration));
            }
            break;
        case State::Closed:
            break;
    }
}

void OpenCloseAnimation::Finish(State state) {
    state_ = state;
    phaseTime_ = 0.0f;
    if (state == State::Open) {
        // The hold request is consumed before the listeners run, so a listener that calls Close()
        // or OpenClose() has the last word.
        holding_ = closeAfterHold_;
        closeAfterHold_ = false;
        m_onOpened.Invoke();
        return;
    }
    m_onClosed.Invoke();
    switch (afterClose) {
        case AfterClose::Stay:
            break;
        case AfterClose::Deactivate:
            gameObject().SetActive(false);
            break;
        case AfterClose::Destroy:
            Destroy(gameObject());
            break;
    }
}

void OpenCloseAnimation::Apply(float openness) {
    openness_ = openness;
    // Unclamped, so an openness of 1.1 scales past openScale, while alpha stops at 1.
    transform().localScale(LerpUnclamped(closedScale, openScale, openness));
    if (auto* group = GetComponent<CanvasGroup>()) {
        group->alpha(Clamp01(openness));
    }
}

}  // namespace engine
