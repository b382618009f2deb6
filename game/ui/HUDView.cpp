#include "game/ui/HUDView.h"

#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "game/ui/TimeText.h"

namespace game {

void HUDView::ShowText(const std::string& text, engine::Color textColor, float time) {
    if (engine::Text* label = _dragRaceSphetophor.get()) {
        label->text(text);
        label->color(textColor);
    }
    if (_textRoutine.IsRunning()) {
        StopRoutine(_textRoutine);
    }
    _textRoutine = StartRoutine(TextAnimationRoutine(time));
}

engine::Routine HUDView::TextAnimationRoutine(float totalTime) {
    engine::Text* label = _dragRaceSphetophor.get();
    if (label == nullptr) {
        co_return;
    }
    engine::SceneObject& text = label->gameObject();
    if (totalTime <= 0.0f) {
        text.SetActive(false);
        co_return;
    }
    text.SetActive(true);
    float remaining = totalTime;
    while (remaining > 0.0f) {
        const float r = remaining / totalTime;
        text.transform().localScale({r, r, r});
        remaining -= time().deltaTime();
        co_await engine::EndOfFrame{};
    }
    text.SetActive(false);
}

void HUDView::m_raceTime(float value) {
    engine::Text* label = _timeText.get();
    if (label == nullptr) {
        return;
    }
    // Written every frame: a short text that stays within the string's own storage.
    label->text(TimeText(value));
}

}  // namespace game
