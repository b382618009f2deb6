#pragma once

#include "engine/event/DesignerEvent.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/ui/Ease.h"

namespace engine {

// Moves its object from one position to another along an ease curve. On a UI element (an object
// with a RectTransform) the position is the anchoredPosition (x and y); elsewhere it is the
// Transform's local position. A delay holds the start position first. Time is the frame's
// unscaled time unless useUnscaledTime is off, so UI tweens run while the game is frozen.
// m_onComplete is said once the end is reached (Complete() says it too).
class PositionTween : public Component {
public:
    DesignerEvent<> m_onComplete;

    Vector3 from() const { return from_; }
    void from(Vector3 value) { from_ = value; }
    Vector3 to() const { return to_; }
    void to(Vector3 value) { to_ = value; }
    float duration() const { return duration_; }
    void duration(float seconds) { duration_ = seconds; }
    float delay() const { return delay_; }
    void delay(float seconds) { delay_ = seconds; }
    Ease ease() const { return ease_; }
    void ease(Ease value) { ease_ = value; }
    bool useUnscaledTime() const { return useUnscaledTime_; }
    void useUnscaledTime(bool value) { useUnscaledTime_ = value; }
    bool playOnEnable() const { return playOnEnable_; }
    void playOnEnable(bool value) { playOnEnable_ = value; }

    // Starts from the beginning (placing the object at `from` at once).
    void Play();
    // Stops where it is.
    void Stop() { playing_ = false; }
    // Jumps to the end and says m_onComplete.
    void Complete();
    bool isPlaying() const { return playing_; }
    float elapsed() const { return elapsed_; }
    // The position at a time since Play (delay included).
    Vector3 ValueAt(float elapsedSeconds) const;

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Apply(Vector3 position);

    Vector3 from_;
    Vector3 to_;
    float duration_ = 0.5f;
    float delay_ = 0.0f;
    Ease ease_ = Ease::OutQuad;
    float elapsed_ = 0.0f;
    bool useUnscaledTime_ = true;
    bool playOnEnable_ = false;
    bool playing_ = false;
};

}  // namespace engine
