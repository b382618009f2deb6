#pragma once

#include <string>

#include "engine/math/Color.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {

// The race HUD. The race manager sends it the centre texts (the countdown and the shift grades),
// which show at full size and shrink away over their time, and writes the race time and the
// player's progress into it every frame until the player finishes.
//
// Until the engine has UI text and slider components, the HUD keeps what it displays in its own
// fields (the texts, the colour, the progress value); the centre text's scene object is real and
// is shown, scaled and hidden by the animation.
class HUDView : public engine::Component {
public:
    // The centre text's scene object, shown while a text animates.
    engine::Ref<engine::SceneObject> _dragRaceSphetophor;

    // Shows text in textColor at full size, shrinking to nothing over time seconds of game time;
    // a new text restarts the animation. time <= 0 hides the centre text at once.
    void ShowText(const std::string& text, engine::Color textColor, float time);
    // Seconds; shown with two decimals and a point whatever the locale.
    void m_raceTime(float value);
    // The player's progress from the start line (0) to the finish (1).
    void m_playerRaceValue(float value);

    const std::string& m_centerText() const { return _centerText; }
    engine::Color m_centerTextColor() const { return _centerTextColor; }
    // The race time as shown, formatted when read.
    std::string m_timeText() const;
    float m_progress() const { return _progress; }

private:
    engine::Routine TextAnimationRoutine(float totalTime);

    engine::RoutineHandle _textRoutine;
    std::string _centerText;
    engine::Color _centerTextColor = engine::Color::white();
    float _raceTime = 0.0f;
    float _progress = 0.0f;
};

}  // namespace game
