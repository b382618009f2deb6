#pragma once

#include <string>

#include "engine/math/Color.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Text;
}

namespace game {

// The race HUD. The race manager sends it the centre texts (the countdown and the shift grades),
// which show at full size and shrink away over their time, and writes the race time and the
// player's progress into it every frame until the player finishes.
class HUDView : public engine::Component {
public:
    // --- designer-set ---
    // The centre text (countdown and shift grades); its object is shown while a text animates.
    engine::Ref<engine::Text> _dragRaceSphetophor;
    engine::Ref<engine::Text> _timeText;

    // Shows text in textColor at full size, shrinking to nothing over time seconds of game time;
    // a new text restarts the animation. time <= 0 hides the centre text at once.
    void ShowText(const std::string& text, engine::Color textColor, float time);
    // Seconds; shown with two decimals and a point whatever the locale.
    void m_raceTime(float value);
    // The player's progress from the start line (0) to the finish (1). Kept here until the engine
    // has a slider to show it.
    void m_playerRaceValue(float value) { _playerRaceSliderValue = value; }
    float m_progress() const { return _playerRaceSliderValue; }

private:
    engine::Routine TextAnimationRoutine(float totalTime);

    engine::RoutineHandle _textRoutine;
    float _playerRaceSliderValue = 0.0f;
};

}  // namespace game
