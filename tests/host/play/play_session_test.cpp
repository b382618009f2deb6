// A person's game through the host: the session's clocks, and an input script replayed as the Space
// key that the screens take as a person's (the main menu's start, the HUD's control).
#include "host/play/PlaySession.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "content/scenes/RaceScreens.h"
#include "engine/log/Log.h"
#include "engine/prefs/DevicePreferences.h"
#include "engine/services/Device.h"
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
        host = std::make_unique<GameHost>(options);
        session = std::make_unique<PlaySession>(*host, input, &this->script);
        host->engine().SetInputHook([this] { session->BeforeFrame(); });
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
    std::unique_ptr<GameHost> host;
    std::unique_ptr<PlaySession> session;
};

TEST_F(PlaySessionTest, TheScriptStartsTheRaceThenHoldsAndTapsTheControlAtItsTimes) {
    Start("0.5 press\n0.55 release\n1.0 press\n");
    EXPECT_FALSE(session->sessionTime());
    ASSERT_TRUE(RunUntil([&] { return session->race().manager != nullptr; }, 600));
    EXPECT_EQ(session->scenes(), 1);
    EXPECT_LT(*session->sceneTime(), 0.02);

    ASSERT_TRUE(RunUntil([&] { return *session->sceneTime() >= 0.45; }, 60));
    EXPECT_EQ(state(), RaceState::None) << "nothing before the script's first press";
    ASSERT_TRUE(RunUntil([&] { return *session->sceneTime() >= 0.52; }, 60));
    EXPECT_EQ(state(), RaceState::Starting) << "Space is the main menu's start";
    ASSERT_TRUE(RunUntil([&] { return *session->sceneTime() >= 1.0; }, 60));
    Frame();
    EXPECT_TRUE(playerEngine().m_gasPushed()) << "the second press holds the HUD's control";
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
    ASSERT_TRUE(RunUntil([&] { return state() == RaceState::GameOver; }, 60 * 60));

    // The result screen's continue reloads the race scene.
    const auto* screens = session->race().scene->FindObjectOfType<content::RaceScreens>(true);
    ASSERT_NE(screens, nullptr);
    ASSERT_TRUE(screens->ClickButton("ContinueButton"));
    ASSERT_TRUE(RunUntil([&] { return session->scenes() == 2; }, 600));
    EXPECT_NE(session->race().manager, nullptr);
    EXPECT_LT(*session->sceneTime(), 0.02);
    EXPECT_GT(*session->sessionTime(), 10.0);
    // The script begins again on the new scene and starts the second race.
    EXPECT_EQ(state(), RaceState::None);
    ASSERT_TRUE(RunUntil([&] { return state() == RaceState::Starting; }, 30));
    EXPECT_NEAR(*session->sceneTime(), 0.2, 0.02);
}

}  // namespace
}  // namespace host
