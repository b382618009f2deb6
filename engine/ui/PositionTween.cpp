/*
 * Advances a clock that covers the delay and the move, and writes the position it gives to the
 * object. Play() resets the clock, Update() moves it on, and reaching the end goes through
 * Complete().
 */
#include "engine/ui/PositionTween.h"

#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void PositionTween::Play() {
    elapsed_ = 0.0f;
    playing_ = true;
    Apply(from_);
}

void PositionTween::Complete() {
    // Cleared before the listeners run, so one of them may call Play() to loop.
    playing_ = false;
    elapsed_ = delay_ + duration_;
    Apply(to_);
    m_onComplete.Invoke();
}

Vector3 PositionTween::ValueAt(float elapsedSeconds) const {
    // With delay 1 and duration 0.5, 1.25 seconds gives t = 0.25 and reads the curve at 0.5.
    const float t = elapsedSeconds - delay_;
    if (t <= 0.0f) {
        return from_;
    }
    if (duration_ <= 0.0f || t >= duration_) {
        return to_;
    }
    return LerpUnclamped(from_, to_, Evaluate(ease_, t / duration_));
}

void PositionTween::OnEnable() {
    if (playOnEnable_) {
        Play();
    }
}

void PositionTween::Update() {
    if (!playing_) {
        return;
    }
    elapsed_ += useUnscaledTime_ ? time().unscaledDeltaTime() : time().deltaTime();
    if (elapsed_ >= delay_ + duration_) {
        Complete();
        return;
    }
    Apply(ValueAt(elapsed_));
}

void PositionTween::Apply(Vector3 position) {
    if (auto* rect = GetComponent<RectTransform>()) {
        rect->anchoredPosition({position.x, position.y});
    } else {
        transform().localPosition(position);
    }
}

}  // namespace engine
