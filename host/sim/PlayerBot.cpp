#include "host/sim/PlayerBot.h"

#include <algorithm>
#include <cmath>

#include "engine/math/MathUtil.h"
#include "engine/scene/SceneObject.h"
#include "game/race/CarEngine.h"
#include "game/race/DragRaceManager.h"
#include "game/ui/HUDView.h"
#include "host/sim/PlayerControl.h"

namespace host::sim {

namespace {
// A person needs a moment after pressing start before the finger reaches the control.
constexpr double kReactionSeconds = 0.4;
// Comfortably above the rev level that starts the countdown.
constexpr float kCountdownRev = 0.65f;
// A finger that has held through this much of a hold lesson without the hint going away has not
// been taken: it lifts and touches again.
constexpr double kHoldRetrySeconds = 0.5;

bool Shown(const std::vector<engine::Ref<engine::SceneObject>>& hints) {
    return std::any_of(hints.begin(), hints.end(), [](const engine::Ref<engine::SceneObject>& hint) {
        const engine::SceneObject* object = hint.get();
        return object != nullptr && object->activeInHierarchy();
    });
}
}  // namespace

PlayerBot::PlayerBot(float skill, std::optional<game::TransmissionUpRarity> grade, std::uint64_t seed)
    : skill_(engine::Clamp01(skill)), grade_(grade), random_(seed) {}

float PlayerBot::DrawAim(const game::CarEngine& car) {
    const game::CarEngineByLevel& data = *car.m_carEngineData();
    if (grade_) {
        switch (*grade_) {
            case game::TransmissionUpRarity::Bad:
                return (data.m_nitroExcellentValue() + 1.0f) * 0.5f;
            case game::TransmissionUpRarity::Normal:
                return engine::RandomRange(random_, data.m_nitroNiceRange() * 0.5f,
                                           data.m_nitroNiceRange() - 0.01f);
            case game::TransmissionUpRarity::Nice:
                return data.m_nitroNiceRange();
            case game::TransmissionUpRarity::Cool:
                return data.m_nitroCoolRange();
            case game::TransmissionUpRarity::Excellent:
                return data.m_nitroExcellentRange();
        }
    }
    if (skill_ >= 1.0f) {
        return data.m_nitroExcellentRange();
    }
    // Box-Muller from two uniform draws.
    const float u1 = std::max(engine::RandomValue(random_), 1e-6f);
    const float u2 = engine::RandomValue(random_);
    const float normal = std::sqrt(-2.0f * std::log(u1)) * std::cos(2.0f * engine::PI * u2);
    const float middle = 0.5f * (data.m_nitroExcellentRange() + data.m_nitroExcellentValue());
    return std::clamp(middle + 0.12f * (1.0f - skill_) * normal, 0.2f, 0.99f);
}

float PlayerBot::DrawRevAim(const game::CarEngine& car) {
    // Hovering wobbles around the aim, so a band is aimed at its middle.
    const game::CarEngineByLevel& data = *car.m_carEngineData();
    const auto grade = grade_.value_or(game::TransmissionUpRarity::Excellent);
    if (grade_ || skill_ >= 1.0f) {
        switch (grade) {
            case game::TransmissionUpRarity::Nice:
                return 0.5f * (data.m_nitroNiceRange() + data.m_nitroCoolRange());
            case game::TransmissionUpRarity::Cool:
                return 0.5f * (data.m_nitroCoolRange() + data.m_nitroExcellentRange());
            case game::TransmissionUpRarity::Excellent:
                return 0.5f * (data.m_nitroExcellentRange() + data.m_nitroExcellentValue());
            default:
                break;
        }
    }
    return DrawAim(car);
}

bool PlayerBot::ShouldShift(const game::CarEngine& car, float gauge) const {
    if (gauge >= shiftAim_) {
        return true;
    }
    // A sure hand does not let the gauge jump over the band between two frames.
    const game::CarEngineByLevel& data = *car.m_carEngineData();
    const bool sure = skill_ >= 1.0f && !grade_;
    return sure && gauge >= data.m_nitroCoolRange() && gauge + riseStep_ > data.m_nitroExcellentValue();
}

void PlayerBot::Act(double sceneTime, const game::DragRaceManager& manager, PlayerControl& control) {
    using RaceState = game::DragRaceManager::RaceState;
    const RaceState state = manager.m_raceState.m_curState();
    const engine::SceneObject* playerCar = manager.m_playerCar();
    if (playerCar != carObject_) {
        carObject_ = playerCar;
        car_ = playerCar != nullptr ? playerCar->GetComponent<game::CarEngine>() : nullptr;
    }
    const game::CarEngine* car = car_;
    // The first race's lessons, read off the screen as a new player reads them.
    const game::HUDView* hud = manager.m_hudView.get();
    const bool lessons = hud != nullptr && hud->m_isTutorialEnabled();
    // A hint freezes the game until it is answered, also after the finish (a lesson that was still
    // waiting for its gear).
    if (car != nullptr && sceneTime >= kReactionSeconds && lessons && Shown(hud->m_holdTutorials)) {
        // "Hold": keep the finger on the control until the hint goes.
        if (!control.pressed()) {
            control.Press();
            holdSince_ = sceneTime;
        } else if (sceneTime - holdSince_ > kHoldRetrySeconds) {
            control.Release();
        }
        return;
    }
    if (car != nullptr && sceneTime >= kReactionSeconds && lessons && Shown(hud->m_tapTutorials)) {
        // "Tap": the game waits for it.
        if (control.pressed()) {
            control.Release();
        } else {
            control.Press();
        }
        return;
    }
    if (car == nullptr || car->m_carEngineData() == nullptr || sceneTime < kReactionSeconds ||
        (state != RaceState::Starting && state != RaceState::Racing)) {
        if (control.pressed()) {
            control.Release();
        }
        return;
    }
    // A shift lesson takes no tap before its opening point: the finger waits for it.
    const bool shiftLesson = lessons && hud->m_tutorialPhase() == game::HUDView::TutorialPhase::Shift;

    const float gauge = car->m_transmissionValue();
    // What the rev gauge shows: the value itself, or its fall to zero just after a shift.
    const float shown = car->m_transmissionValueLerped();
    const int gear = car->m_transmission();
    if (gear == lastGear_ && shown == gauge) {
        const float change = gauge - lastGauge_;
        if (change > 0.0f && gauge < 1.0f) {
            riseStep_ = change;
        } else if (change < 0.0f) {
            fallStep_ = -change;
        }
    }
    lastGauge_ = gauge;
    lastGear_ = gear;

    if (!car->m_engineEnabled()) {
        // Before "GO": pick whichever of holding and lifting brings the gauge closer to the aim.
        if (revAim_ < 0.0f) {
            revAim_ = DrawRevAim(*car);
        }
        // The countdown only begins above 0.55, so a low aim waits for it first.
        const bool counting =
            manager.m_countdownState.m_curState() == game::DragRaceManager::CountdownState::Started;
        const float aim = counting ? revAim_ : std::max(revAim_, kCountdownRev);
        const bool hold = std::fabs(gauge + riseStep_ - aim) < std::fabs(gauge - fallStep_ - aim);
        if (hold && !control.pressed()) {
            control.Press();
        } else if (!hold && control.pressed()) {
            control.Release();
        }
        return;
    }
    // In the race the gas holds itself: the finger only taps, lifting in the frame after.
    if (control.pressed()) {
        control.Release();
        return;
    }
    if (aimGear_ != gear) {
        shiftAim_ = DrawAim(*car);
        aimGear_ = gear;
    }
    const bool frozen = shown != gauge;
    if (shiftLesson && gauge < game::HUDView::kShiftOpenValue) {
        return;
    }
    if (car->CanGearUp() && !frozen && ShouldShift(*car, gauge)) {
        control.Press();
    }
}

}  // namespace host::sim
