// A person's game through the host: the session's clocks, and an input script replayed as a person's
// fingers on the screens (the main menu's start clicked for it, a finger on the HUD's control), which
// the front end hands to the UI as touches.
#include "host/play/PlaySession.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "content/scenes/RaceScreens.h"
#include "engine/input/TouchPointers.h"
#include "engine/log/Log.h"
#include "engine/prefs/DevicePreferences.h"
#include "engine/services/Device.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/UiSystem.h"
#include "game/progress/GameSettings.h"
#include "game/race/CarEngine.h"
#include "game/race/DragRaceManager.h"
#include "game/race/RaceCarInfo.h"
#include "host/GameHost.h"
#include "tests/support/TempDir.h"

namespace host {
namespace {

using RaceState = game::DragRaceManager::RaceState;
using CountdownState = game::DragRaceManager::CountdownState;

class PlaySessionTest : public ::testing::Test {
protected:
    void Start(const std::string& script) {
        engine::ResetDevice();
        engine::SetDevicePreferencesPath(dir.path() / "prefs.sqlite");
        game::GameSettings::m_Instance().LoadSettings();
        this->script = sim::InputScript::Parse(script, "test script");
        GameHostOptions options;
        options.input = &input;
        options.ui = &ui;
        host = std::make_unique<GameHost>(options);
        session = std::make_unique<PlaySession>(*host, input, &this->script);
        // As the desktop front end feeds its UI: the session's touches, then the frame's pointers.
        host->engine().SetInputHook([this] {
            session->BeforeFrame();
            ui.ProcessPointers(engine::ReadPointers(input, pointers));
        });
    }
    ~PlaySessionTest() override {
        session.reset();
        host.reset();
        engine::SetDevicePreferencesPath({});
    }
    // One frame, its input begun as the platform begins it.
    void Frame() {
        input.BeginFrame();
        host->engine().Step(GameHost::kFrame);
    }
    bool RunUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            Frame();
        }
        return done();
    }
    RaceState state() const { return session->race().manager->m_raceState.m_curState(); }
    const game::CarEngine& playerEngine() const {
        for (const game::RaceCarInfo* car : session->race().manager->m_raceCars()) {
            if (car->m_isPlayer) {
                return *car->m_carEngine;
            }
        }
        throw std::logic_error("no player's car");
    }

    engine::CaptureLogSink log;
    engine::testing::TempDir dir;
    sim::InputScript script;
    engine::Input input;
    engine::FixedAdvanceTextMeasurer measurer;
    engine::UiSystem ui{measurer};
    std::vector<engine::Pointer> pointers;
    std::unique_ptr<GameHost> host;
    std::unique_ptr<PlaySession> session;
};

TEST_F(PlaySessionTest, TheScriptStartsTheRaceThenHoldsAndTapsTheControlAtItsTimes) {
    // A fresh profile: the first race teaches. A hold shorter than a quarter second does not end the
    // hold lesson; the hold from 1.0 does.
    Start("0.5 press\n0.55 release\n1.0 press\n");
    EXPECT_FALSE(session->sessionTime());
    ASSERT_TRUE(RunUntil([&] { return session->race().manager != nullptr; }, 600));
    EXPECT_EQ(session->scenes(), 1);
    EXPECT_LT(*session->sceneTime(), 0.02);

    Frame();
    Frame();
    EXPECT_EQ(state(), RaceState::Starting) << "start is clicked for a script that does not click";
    ASSERT_TRUE(RunUntil([&] { return *session->sceneTime() >= 0.45; }, 60));
    EXPECT_EQ(host->engine().time().timeScale(), 0.0f) << "the hold lesson waits";
    ASSERT_TRUE(RunUntil([&] { return *session->sceneTime() >= 0.9; }, 60));
    EXPECT_EQ(host->engine().time().timeScale(), 0.0f) << "0.05 s was too short a hold";
    ASSERT_TRUE(RunUntil([&] { return *session->sceneTime() >= 1.4; }, 60));
    EXPECT_EQ(host->engine().time().timeScale(), 1.0f);
    EXPECT_TRUE(playerEngine().m_gasPushed()) << "the finger holds the HUD's control";
    EXPECT_TRUE(RunUntil(
        [&] { return session->race().manager->m_countdownState.m_curState() == CountdownState::Started; },
        240));
    EXPECT_NEAR(*session->sessionTime(), *session->sceneTime(), 1e-6);
}

TEST_F(PlaySessionTest, EveryRaceSceneRestartsTheScriptAndTheSceneClock) {
    // Start, hold through the countdown, then shift every 0.7 s.
    std::string text = "0.2 press\n0.25 release\n0.4 press\n";
    for (int i = 0; i < 30; ++i) {
        text += std::to_string(6.0 + 0.7 * i) + " release\n" + std::to_string(6.05 + 0.7 * i) + " press\n";
    }
    Start(text);
    ASSERT_TRUE(RunUntil([&] { return session->race().manager != nullptr; }, 600));
    ASSERT_TRUE(RunUntil([&] { return state() == RaceState::GameOver; }, 120 * 60));

    // The result screen's continue reloads the race scene.
    const auto* screens = session->race().scene->FindObjectOfType<content::RaceScreens>(true);
    ASSERT_NE(screens, nullptr);
    ASSERT_TRUE(screens->ClickButton("ContinueButton"));
    ASSERT_TRUE(RunUntil([&] { return session->scenes() == 2; }, 600));
    EXPECT_NE(session->race().manager, nullptr);
    EXPECT_LT(*session->sceneTime(), 0.02);
    EXPECT_GT(*session->sessionTime(), 10.0);
    // The script begins again on the new scene; its race is started for it.
    ASSERT_TRUE(RunUntil([&] { return state() == RaceState::Starting; }, 30));
    EXPECT_LT(*session->sceneTime(), 0.05);
}

}  // namespace
}  // namespace host
