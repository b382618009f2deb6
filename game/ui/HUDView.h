#pragma once

#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "game/core/Message.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace game {

class CarPlayer;
class DragRaceManager;
class HoldButton;
class PauseMenuView;
class TutorialMixer;

// The race HUD: the one control (hold to rev before the start, tap to shift), the speed in the
// chosen unit, the gear, the rev bar, the player's progress, the race time, the centre texts that
// shrink away (countdown and shift grades), the pause button and, in the player's first race, the
// tutorial.
//
// The tutorial freezes the game (time scale 0, the mixer's tutorial snapshot) and shows hints until
// the player does the right thing:
//   Waiting      from the HUD's enabling: input closed, one frame;
//   Hold lesson  when the rev value is <= 0.7, and again during the countdown whenever the gas is
//                released at <= 0.65: input open, frozen until the control is held for 0.25 s of
//                real time without a lift;
//   Countdown    after each hold lesson: input open, running;
//   Shift lesson one per gear from "GO" while the gear index is below 6: input closed (an early tap
//                makes a warning marker and shifts nothing) until the rev value reaches 0.87, open
//                after; at 0.895 frozen with the tap hints until the player taps;
//   Done         gear index 6 or more (or the car's top gear): input open, running.
// It runs only where a tutorial overlay (m_tutorial) is wired: a HUD without one has nothing to show
// the hints on and must never freeze a game that nobody can unfreeze.
class HUDView : public engine::Component {
public:
    // Factors from the drive model's speed to the shown number.
    static constexpr float kKphCoef = 3.5f;
    static constexpr float kMphCoef = 3.5f / 1.6f;
    static constexpr float kHoldLessonValue = 0.7f;
    static constexpr float kHoldAgainValue = 0.65f;
    static constexpr float kHoldSeconds = 0.25f;
    static constexpr float kShiftOpenValue = 0.87f;
    static constexpr float kShiftFreezeValue = 0.895f;
    static constexpr int kLessonGears = 6;
    static constexpr float kWarningRise = 300.0f;

    enum class TutorialPhase { Off, Waiting, Hold, Countdown, Shift, Done };

    // --- designer-set ---
    engine::Ref<HoldButton> _transmissionButton;
    engine::Ref<engine::Text> _speedLabel;
    engine::Ref<engine::Text> _unitText;
    engine::Ref<engine::Text> _transmissionLabel;
    engine::Ref<engine::Slider> _gearMask;
    engine::Ref<PauseMenuView> _pauseView;
    // The centre text (countdown and shift grades); its object is shown while a text animates.
    engine::Ref<engine::Text> _dragRaceSphetophor;
    engine::Ref<engine::Text> _timeText;
    engine::Ref<engine::Slider> _playerRaceSlider;
    engine::Ref<engine::SceneObject> m_tutorial;
    std::vector<engine::Ref<engine::SceneObject>> m_holdTutorials;
    std::vector<engine::Ref<engine::SceneObject>> m_tapTutorials;
    // The warning marker: a UI element with a PositionTween and an OpenCloseAnimation that removes
    // itself once closed. No recipe: no marker.
    engine::Template m_warningUITemplate;

    // Said on every phase change of the tutorial (the sim's "tutorial" events).
    Message<TutorialPhase> m_onTutorialPhase;

    void Inject(engine::di::Container& container) override;

    // The player's driver under the race manager's cars container, found once; none before the race.
    CarPlayer* m_carPlayer();

    // Shows text in textColor at full size, shrinking to nothing over time seconds of game time;
    // a new text restarts the animation. time <= 0 hides the centre text at once.
    void ShowText(const std::string& text, engine::Color textColor, float time);
    // Seconds; shown with two decimals and a point whatever the locale.
    void m_raceTime(float value);
    // The player's progress from the start line (0) to the finish (1).
    void m_playerRaceValue(float value);
    float m_progress() const { return _playerRaceValue; }

    void OnPauseClick();
    void HoldGas();
    void UnholdGas();
    void OnTransmission();
    // Freeze and resume the game for the tutorial.
    void Show();
    void Hide();

    TutorialPhase m_tutorialPhase() const { return _phase; }
    bool m_isTutorialEnabled() const { return _enableTutorial; }
    float m_speedCoef() const { return _speedCoef; }
    // The number the speed label shows for a drive-model speed: the smallest integer not below
    // speed x coef.
    static int ShownSpeed(float speed, float coef);
    // What the centre text shows for a text of the race ("GO", a shift's grade): its translation in
    // the current language; anything else as it is.
    static std::string ShownCentreText(const std::string& text);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Routine TextAnimationRoutine(float totalTime);
    engine::Routine StartTutorial();
    engine::Routine WaitPlayerHold();
    engine::Routine DragTutorial();
    bool InputClosed() const { return _enableTutorial && !_canPlayerTap; }
    float TransmissionValue();
    int TransmissionIndex();
    bool AtTopGear();
    void SetPhase(TutorialPhase phase);
    void SetActiveAll(const std::vector<engine::Ref<engine::SceneObject>>& objects, bool active);
    void SpawnWarning();
    static void SetNumber(engine::Text* label, int value, int& shown);

    DragRaceManager* _dragRaceManager = nullptr;
    TutorialMixer* _audioMixerController = nullptr;
    engine::Ref<CarPlayer> _carPlayer;
    engine::RoutineHandle _textRoutine;
    Subscription _onHold;
    Subscription _onUnHold;
    Subscription _onTap;
    float _speedCoef = 1.0f;
    float _playerRaceValue = 0.0f;
    bool _enableTutorial = false;
    bool _dragTutorial = false;
    bool _canPlayerTap = false;
    bool _isPlayerTapped = false;
    bool _isPlayerHold = false;
    bool _frozen = false;
    TutorialPhase _phase = TutorialPhase::Off;
    int _shownSpeed = -1;
    int _shownGear = -1;
};

const char* ToString(HUDView::TutorialPhase phase);

}  // namespace game
