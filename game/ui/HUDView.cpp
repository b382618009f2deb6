#include "game/ui/HUDView.h"

#include <fmt/format.h>

#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"

namespace game {

void HUDView::ShowText(const std::string& text, engine::Color textColor, float time) {
    _centerText = text;
    _centerTextColor = textColor;
    if (_textRoutine.IsRunning()) {
        StopRoutine(_textRoutine);
    }
    _textRoutine = StartRoutine(TextAnimationRoutine(time));
}

engine::Routine HUDView::TextAnimationRoutine(float totalTime) {
    engine::SceneObject* text = _dragRaceSphetophor.get();
    if (text == nullptr) {
        co_return;
    }
    if (totalTime <= 0.0f) {
        text->SetActive(false);
        co_return;
    }
    text->SetActive(true);
    float remaining = totalTime;
    while (remaining > 0.0f) {
        const float r = remaining / totalTime;
        text->transform().localScale({r, r, r});
        remaining -= time().deltaTime();
        co_await engine::EndOfFrame{};
    }
    text->SetActive(false);
}

void HUDView::m_raceTime(float value) {
    _raceTime = value;
}

std::string HUDView::m_timeText() const {
    return fmt::format("{:.2f}", _raceTime);
}

void HUDView::m_playerRaceValue(float value) {
    _progress = value;
}

}  // namespace game
