/*
 * Shows the player's car on the race HUD and passes the player's control on to it. Update polls
 * speed, gear and rev value, while time, progress and centre texts are pushed in through setters.
 * The HoldButton's messages reach HoldGas, UnholdGas and OnTransmission, which act on the car only
 * while InputClosed() is false and record the input in _isPlayerHold and _isPlayerTapped. The
 * tutorial is a chain of routines that wait on those flags and on the rev value, open and close
 * the input through _canPlayerTap, and freeze the game between Show and Hide.
 */
#include "game/ui/HUDView.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

#include "engine/di/Container.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/OpenCloseAnimation.h"
#include "engine/ui/PositionTween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/Log.h"
#include "game/localization/Localizator.h"
#include "game/progress/GameSettings.h"
#include "game/race/CarEngine.h"
#include "game/race/CarPlayer.h"
#include "game/race/DragRaceManager.h"
#include "game/ui/HoldButton.h"
#include "game/ui/PauseMenuView.h"
#include "game/ui/TimeText.h"
#include "game/ui/UiAudio.h"

namespace game {

const char* ToString(HUDView::TutorialPhase phase) {
    switch (phase) {
        case HUDView::TutorialPhase::Off:
            return "off";
        case HUDView::TutorialPhase::Waiting:
            return "waiting";
        case HUDView::TutorialPhase::Hold:
            return "hold";
        case HUDView::TutorialPhase::Countdown:
            return "countdown";
        case HUDView::TutorialPhase::Shift:
            return "shift";
        case HUDView::TutorialPhase::Done:
            return "done";
    }
    // Reached only by a value outside the enumerators, since each named phase returns above.
    return "?";
}

int HUDView::ShownSpeed(float speed, float coef) {
    // Rounds up, so a speed of 10 in mph is 10 x 2.1875 = 21.875 and shows 22.
    return static_cast<int>(std::ceil(speed * coef));
}

void HUDView::Inject(engine::di::Container& container) {
    // Either pointer may stay null; the methods that use them check first.
    _dragRaceManager = container.TryResolve<DragRaceManager>();
    _audioMixerController = container.TryResolve<TutorialMixer>();
}

CarPlayer* HUDView::m_carPlayer() {
    // The search is repeated while the reference gives null, so a HUD that is up before the cars
    // exist still finds its car later.
    if (CarPlayer* known = _carPlayer.get()) {
        return known;
    }
    engine::SceneObject* container =
        _dragRaceManager != nullptr ? _dragRaceManager->m_carsContainer() : nullptr;
    if (container == nullptr) {
        return nullptr;
    }
    CarPlayer* found = container->GetComponentInChildren<CarPlayer>(true);
    _carPlayer = found;
    Log::AssertIfNull(found, "CarPlayer not found in CarsContainer");
    return found;
}

void HUDView::Awake() {
    if (HoldButton* button = _transmissionButton.get()) {
        _onHold = button->m_hold.SubscribeScoped({this, &HUDView::HoldGas});
        _onUnHold = button->m_unHold.SubscribeScoped({this, &HUDView::UnholdGas});
        _onTap = button->m_tap.SubscribeScoped({this, &HUDView::OnTransmission});
    }
    if (PauseMenuView* pause = _pauseView.get()) {
        pause->gameObject().SetActive(false);
    }
}

void HUDView::OnEnable() {
    if (engine::Text* time = _timeText.get()) {
        time->text("0.00");
    }
    const GameSettings& settings = GameSettings::m_Instance();
    const bool kph = settings.m_unit.m_value;
    _speedCoef = kph ? kKphCoef : kMphCoef;
    if (engine::Text* unit = _unitText.get()) {
        const Localizator& localizator = Localizator::m_Instance();
        unit->text(localizator.Localize(kph ? "Settings.KPH" : "Settings.MPH"));
        localizator.UpdateFont(unit);
    }
    // Makes the next Update write both labels, since a speed or gear of 0 or more cannot equal -1.
    _shownSpeed = -1;
    _shownGear = -1;
    // Stays true after the last lesson; from then on it is _canPlayerTap, set at the end of
    // StartTutorial, that keeps the input open.
    _enableTutorial = !settings.m_tutorialCompleted() && m_tutorial.get() != nullptr;
    if (_enableTutorial) {
        StartRoutine(StartTutorial());
    }
}

void HUDView::OnDisable() {
    // A HUD that goes away while its lesson holds the game frozen gives the game back.
    if (_frozen) {
        Hide();
    }
}

void HUDView::Update() {
    CarPlayer* car = m_carPlayer();
    if (car == nullptr) {
        return;
    }
    SetNumber(_speedLabel.get(), ShownSpeed(car->m_speed(), _speedCoef), _shownSpeed);
    SetNumber(_transmissionLabel.get(), car->m_transmissionCount(), _shownGear);
    if (engine::Slider* mask = _gearMask.get()) {
        // The bar takes the lerped value, while the tutorial's thresholds are tested against
        // m_transmissionValue().
        mask->value(car->m_transmissionValueLerped());
    }
}

void HUDView::SetNumber(engine::Text* label, int value, int& shown) {
    // The caller's cache in shown spares formatting and a text update while the number stays the
    // same. A missing label leaves the cache untouched.
    if (label == nullptr || value == shown) {
        return;
    }
    shown = value;
    char buffer[16];  // any int's digits and sign
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the length has to come from written.ptr.
    label->text(std::string_view(buffer, written.ptr));
}

std::string HUDView::ShownCentreText(const std::string& text) {
    // The race's words are said in the design's English (and so logged); the player reads them in
    // the chosen language. The countdown's digits need no translation.
    static constexpr std::pair<std::string_view, std::string_view> kKeys[] = {
        {"GO", "Hud.Go"}, {"Excellent", "Hud.Excellent"}, {"Cool", "Hud.Cool"}, {"Nice", "Hud.Nice"}};
    // The match is exact and case-sensitive: "GO" is translated, "Go" would be shown as it is.
    for (const auto& [said, key] : kKeys) {
        if (text == said) {
            return Localizator::m_Instance().Localize(key);
        }
    }
    return text;
}

void HUDView::ShowText(const std::string& text, engine::Color textColor, float time) {
    if (engine::Text* label = _dragRaceSphetophor.get()) {
        label->text(ShownCentreText(text));
        label->color(textColor);
    }
    // Without this stop two routines would scale the same label, and the older one would hide the
    // new text when it ended.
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
    // Leaving here also keeps a zero total out of the division below.
    if (totalTime <= 0.0f) {
        text.SetActive(false);
        co_return;
    }
    text.SetActive(true);
    float remaining = totalTime;
    while (remaining > 0.0f) {
        // The scale is the share of time left: 0.5 s remaining of 2 s gives 0.25. The first pass
        // gives 1, which undoes the small scale left by an earlier text.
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
    // Written every frame while racing: formatted in place, copied only where it changed.
    char buffer[kTimeTextCapacity];
    label->text(WriteTimeText(value, buffer));
}

void HUDView::m_playerRaceValue(float value) {
    // Kept even without a slider, because m_progress() returns it.
    _playerRaceValue = value;
    if (engine::Slider* slider = _playerRaceSlider.get()) {
        slider->value(value);
    }
}

void HUDView::OnPauseClick() {
    // Show puts the overlay up together with the freeze, so a pause click is ignored during a
    // frozen lesson and works again once Hide has taken the overlay down.
    if (_enableTutorial && m_tutorial && m_tutorial->activeInHierarchy()) {
        return;
    }
    Log::Info("HUDView.OnPauseClick");
    if (PauseMenuView* pause = _pauseView.get()) {
        pause->gameObject().SetActive(true);
    }
}

void HUDView::HoldGas() {
    // A press on closed input is dropped, not queued: neither the flag nor the car learns of it.
    if (InputClosed()) {
        return;
    }
    // Set even when there is no car, because WaitPlayerHold waits on this flag alone.
    _isPlayerHold = true;
    if (CarPlayer* car = m_carPlayer()) {
        car->PushGas();
    }
}

void HUDView::UnholdGas() {
    if (InputClosed()) {
        return;
    }
    _isPlayerHold = false;
    if (CarPlayer* car = m_carPlayer()) {
        car->PopGas();
    }
}

void HUDView::OnTransmission() {
    if (!InputClosed()) {
        // DragTutorial waits on this flag. The HoldButton says a tap on every press, so a press
        // meant to hold the gas comes through here too.
        _isPlayerTapped = true;
        if (CarPlayer* car = m_carPlayer()) {
            car->Transmission();
        }
        return;
    }
    // Taps on closed input before the shift lessons pass without a marker.
    if (_dragTutorial) {
        SpawnWarning();
    }
}

void HUDView::SpawnWarning() {
    if (!m_warningUITemplate.build) {
        return;
    }
    engine::SceneObject& marker =
        engine::Instantiate(m_warningUITemplate, gameObject().scene(), &transform());
    auto* rect = marker.GetComponent<engine::RectTransform>();
    const engine::RectTransform* parentRect = GetComponent<engine::RectTransform>();
    if (rect != nullptr && parentRect != nullptr && parentRect->canvas() != nullptr &&
        _transmissionButton.get() != nullptr) {
        const engine::Vector2 pointer = _transmissionButton->m_lastTapPosition();
        rect->anchoredPosition(
            rect->AnchoredPositionForPivotAt(parentRect->canvas()->ScreenToCanvas(pointer)));
    }
    // If the placement above was skipped, the marker's own anchored position is used, or zero when
    // it has no rect.
    const engine::Vector2 p = rect != nullptr ? rect->anchoredPosition() : engine::Vector2{};
    const engine::Vector3 local = {p.x, p.y, 0.0f};
    if (auto* tween = marker.GetComponent<engine::PositionTween>()) {
        // The marker starts above the tapped point and ends on it: for y = 100 it moves from 400
        // to 100.
        tween->from({local.x, local.y + kWarningRise, local.z});
        tween->to(local);
        tween->Play();
    }
    if (auto* animation = marker.GetComponent<engine::OpenCloseAnimation>()) {
        animation->OpenClose();
    }
}

void HUDView::Show() {
    if (_audioMixerController != nullptr) {
        _audioMixerController->TransitionTo(TutorialMixer::Snapshot::InTutorial, 0.0f);
    }
    if (engine::SceneObject* tutorial = m_tutorial.get()) {
        tutorial->SetActive(true);
    }
    engine().time().timeScale(0.0f);
    _frozen = true;
}

void HUDView::Hide() {
    if (_audioMixerController != nullptr) {
        _audioMixerController->TransitionTo(TutorialMixer::Snapshot::InGame, 0.0f);
    }
    // Resumes at scale 1, whatever the scale was before Show.
    engine().time().timeScale(1.0f);
    _frozen = false;
    if (engine::SceneObject* tutorial = m_tutorial.get()) {
        tutorial->SetActive(false);
    }
}

float HUDView::TransmissionValue() {
    CarPlayer* car = m_carPlayer();
    return car != nullptr ? car->m_transmissionValue() : 0.0f;
}

int HUDView::TransmissionIndex() {
    CarPlayer* car = m_carPlayer();
    // The 0 given without a car keeps StartTutorial in its countdown loop.
    return car != nullptr ? car->m_transmissionCount() : 0;
}

bool HUDView::AtTopGear() {
    // A car with fewer gears than the lessons has no shift left to teach at its top gear.
    CarPlayer* car = m_carPlayer();
    const CarEngine* carEngine = car != nullptr ? car->GetComponent<CarEngine>() : nullptr;
    // With 5 gears, index 4 is the top one, as 4 + 1 >= 5. Without a car or a CarEngine the answer
    // is false.
    return carEngine != nullptr && carEngine->m_transmission() + 1 >= carEngine->m_transmissionCount();
}

void HUDView::SetPhase(TutorialPhase phase) {
    if (phase == _phase) {
        return;
    }
    // Stored before the message is said, so a listener that asks m_tutorialPhase() gets the new
    // phase.
    _phase = phase;
    m_onTutorialPhase.Say(phase);
}

void HUDView::SetActiveAll(const std::vector<engine::Ref<engine::SceneObject>>& objects, bool active) {
    for (const auto& object : objects) {
        if (engine::SceneObject* target = object.get()) {
            target->SetActive(active);
        }
    }
}

engine::Routine HUDView::StartTutorial() {
    SetPhase(TutorialPhase::Waiting);
    _canPlayerTap = false;
    co_await engine::EndOfFrame{};
    co_await engine::WaitUntil{[this] { return TransmissionValue() <= kHoldLessonValue; }};
    Show();
    // The hold lesson can be passed only with open input, since HoldGas drops presses otherwise.
    _canPlayerTap = true;
    co_await WaitPlayerHold();
    Hide();
    SetPhase(TutorialPhase::Countdown);
    while (TransmissionIndex() == 0) {
        // Lifting alone does not freeze the game again; the value must have fallen too. Released
        // at 0.68 the countdown runs on, at 0.64 the lesson returns.
        if (!_isPlayerHold && TransmissionValue() <= kHoldAgainValue) {
            Show();
            co_await WaitPlayerHold();
            Hide();
            // WaitPlayerHold left the phase at Hold.
            SetPhase(TutorialPhase::Countdown);
        }
        co_await engine::EndOfFrame{};
    }
    if (engine::SceneObject* tutorial = m_tutorial.get()) {
        tutorial->SetActive(false);
    }
    _dragTutorial = true;
    SetPhase(TutorialPhase::Shift);
    // The gear index is read again before each lesson, so lessons run at indices 1 to 5, and a
    // gear is taught again if the tap did not raise the index.
    while (TransmissionIndex() < kLessonGears && !AtTopGear()) {
        co_await DragTutorial();
    }
    SetPhase(TutorialPhase::Done);
    // Every tap is a shift from here on.
    _canPlayerTap = true;
}

engine::Routine HUDView::WaitPlayerHold() {
    SetPhase(TutorialPhase::Hold);
    SetActiveAll(m_holdTutorials, true);
    // Cleared so that only a hold begun during this lesson counts.
    _isPlayerHold = false;
    while (true) {
        co_await engine::WaitUntil{[this] { return _isPlayerHold; }};
        float remaining = kHoldSeconds;
        // A lift ends this inner loop, and the outer one waits for a new hold with the full time
        // again: 0.2 s, a lift and another 0.1 s do not pass.
        while (_isPlayerHold) {
            if (remaining < 0.0f) {
                SetActiveAll(m_holdTutorials, false);
                co_return;
            }
            co_await engine::EndOfFrame{};
            // Show has set the time scale to 0, so scaled time would stand still and the hold
            // would never complete.
            remaining -= time().unscaledDeltaTime();
        }
    }
}

engine::Routine HUDView::DragTutorial() {
    _canPlayerTap = false;
    co_await engine::WaitUntil{[this] { return TransmissionValue() >= kShiftOpenValue; }};
    _canPlayerTap = true;
    // The previous lesson's tap left this true, which would end the new lesson at once.
    _isPlayerTapped = false;
    co_await engine::WaitUntil{
        [this] { return TransmissionValue() >= kShiftFreezeValue || _isPlayerTapped; }};
    // A tap between 0.87 and 0.895 passes the lesson without any freeze.
    if (_isPlayerTapped) {
        co_return;
    }
    Show();
    SetActiveAll(m_tapTutorials, true);
    // The awaited tap goes through OnTransmission, so it also reaches the car while the game is
    // still frozen.
    co_await engine::WaitUntil{[this] { return _isPlayerTapped; }};
    Hide();
    SetActiveAll(m_tapTutorials, false);
}

}  // namespace game
