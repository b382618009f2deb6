#include <gtest/gtest.h>

#include "engine/scene/Engine.h"
#include "game/race/CarPlayer.h"
#include "game/race/DragRaceManager.h"
#include "game/ui/HUDView.h"
#include "tests/game/race/RaceFixture.h"

namespace game {
namespace {

using Phase = HUDView::TutorialPhase;

// The first race (a fresh store) with a tutorial overlay on the HUD; the test plays the control the
// way the HUD's HoldButton reports a finger.
class HudTutorialTest : public ::testing::Test {
protected:
    HudTutorialTest() {
        HUDView& hud = *race.hud;
        engine::Scene& scene = *race.scene;
        tutorial = &scene.CreateObject("Tutorial", &hud.transform());
        tutorial->SetActive(false);
        holdHint = &scene.CreateObject("HoldHint", &tutorial->transform());
        holdHint->SetActive(false);
        tapHint = &scene.CreateObject("TapHint", &tutorial->transform());
        tapHint->SetActive(false);
        hud.m_tutorial = tutorial->ref();
        hud.m_holdTutorials = {holdHint->ref()};
        hud.m_tapTutorials = {tapHint->ref()};
        hud.m_warningUITemplate = {
            "Warning", [this](engine::Scene& in, engine::Transform* parent) -> engine::SceneObject& {
                ++warnings;
                return in.CreateObject("Warning", parent);
            }};
    }
    float TimeScale() { return race.engine.time().timeScale(); }
    int Gear() { return race.Player().m_transmissionCount(); }
    float Value() { return race.Player().m_transmissionValue(); }

    test::RaceFixture race;
    engine::SceneObject* tutorial = nullptr;
    engine::SceneObject* holdHint = nullptr;
    engine::SceneObject* tapHint = nullptr;
    int warnings = 0;
};

TEST_F(HudTutorialTest, TheFirstRaceTeachesHoldingThenShifting) {
    HUDView& hud = *race.hud;
    race.StartRace();
    EXPECT_TRUE(hud.m_isTutorialEnabled());
    EXPECT_EQ(hud.m_tutorialPhase(), Phase::Waiting);
    hud.HoldGas();  // input is closed while waiting: the car is not told
    EXPECT_FALSE(race.Player().m_gasPushed());

    // Hold lesson: frozen with the hint until the control is held for a quarter second of real time.
    race.Frames(2);
    EXPECT_EQ(hud.m_tutorialPhase(), Phase::Hold);
    EXPECT_EQ(TimeScale(), 0.0f);
    EXPECT_TRUE(tutorial->activeSelf());
    EXPECT_TRUE(holdHint->activeSelf());
    hud.HoldGas();
    race.Frames(10);
    hud.UnholdGas();  // lifted too early: the timer starts again at the next hold
    race.Frames(30);
    EXPECT_EQ(TimeScale(), 0.0f);
    hud.HoldGas();
    race.Frames(10);
    EXPECT_EQ(TimeScale(), 0.0f);
    race.Frames(8);
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_EQ(hud.m_tutorialPhase(), Phase::Countdown);
    EXPECT_FALSE(holdHint->activeSelf());
    EXPECT_FALSE(tutorial->activeSelf());
    EXPECT_TRUE(race.Player().m_gasPushed());

    // "GO": the shift lessons begin.
    ASSERT_TRUE(race.StepUntil([&] { return Gear() != 0; }));
    race.Frames(1);
    EXPECT_EQ(hud.m_tutorialPhase(), Phase::Shift);
    const int gear = Gear();
    ASSERT_LT(Value(), HUDView::kShiftOpenValue);
    hud.OnTransmission();  // too early: a warning marker, no shift
    hud.OnTransmission();
    EXPECT_EQ(warnings, 2);
    EXPECT_EQ(Gear(), gear);

    // At 0.895 the game freezes with the tap hint until the player taps; that tap shifts.
    ASSERT_TRUE(race.StepUntil([&] { return TimeScale() == 0.0f; }));
    EXPECT_GE(Value(), HUDView::kShiftFreezeValue);
    EXPECT_TRUE(tapHint->activeSelf());
    race.Frames(30);
    EXPECT_EQ(Gear(), gear);
    hud.OnTransmission();
    EXPECT_EQ(Gear(), gear + 1);
    race.Frames(1);
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_FALSE(tapHint->activeSelf());

    // A tap between 0.87 and 0.895 shifts at once, without a freeze.
    ASSERT_TRUE(race.StepUntil([&] { return Value() >= HUDView::kShiftOpenValue || TimeScale() == 0.0f; }));
    ASSERT_LT(Value(), HUDView::kShiftFreezeValue);
    ASSERT_EQ(TimeScale(), 1.0f);
    hud.OnTransmission();
    EXPECT_EQ(Gear(), gear + 2);
    EXPECT_EQ(warnings, 2);
}

TEST_F(HudTutorialTest, ThePauseButtonWaitsWhileTheOverlayIsUp) {
    HUDView& hud = *race.hud;
    race.StartRace();
    race.Frames(2);
    ASSERT_TRUE(tutorial->activeSelf());
    hud.OnPauseClick();  // no pause screen is wired here; the check is that nothing unfreezes
    EXPECT_EQ(TimeScale(), 0.0f);
}

TEST(HudSpeed, TheSpeedIsTakenUpToTheNextWholeNumber) {
    EXPECT_EQ(HUDView::ShownSpeed(0.0f, HUDView::kKphCoef), 0);
    EXPECT_EQ(HUDView::ShownSpeed(0.1f, HUDView::kKphCoef), 1);  // 0.35 shows 1
    EXPECT_EQ(HUDView::ShownSpeed(10.0f, HUDView::kKphCoef), 35);
    EXPECT_EQ(HUDView::ShownSpeed(10.0f, HUDView::kMphCoef), 22);  // 21.875
    EXPECT_EQ(HUDView::ShownSpeed(16.0f, HUDView::kMphCoef), 35);
}

}  // namespace
}  // namespace game
