// A person's game through the host with the one control: the garage's start, the race, the result
// screen's continue, and an input script replayed on each race.
#include "host/play/PlaySession.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

#include "engine/log/Log.h"
#include "engine/prefs/DevicePreferences.h"
#include "engine/services/Device.h"
#include "game/progress/GameSettings.h"
#include "game/progress/Player.h"
#include "game/race/CarEngine.h"
#include "game/race/DragRaceManager.h"
#include "game/race/RaceCarInfo.h"
#include "game/ui/HUDView.h"
#include "host/GameHost.h"
#include "tests/support/TempDir.h"

namespace host {
namespace {

using RaceState = game::DragRaceManager::RaceState;
using CountdownState = game::DragRaceManager::CountdownState;
constexpr engine::Vector2 kScreen{1280.0f, 720.0f};

class PlaySessionTest : public ::testing::Test {
protected:
    void Start(PlaySessionOptions options = {}) {
        engine::ResetDevice();
        engine::SetDevicePreferencesPath(dir.path() / "prefs.sqlite");
        game::GameSettings::m_Instance().LoadSettings();
        host = std::make_unique<GameHost>();
        options.told = &told;
        session = std::make_unique<PlaySession>(*host, input, options);
        session->screenSize(kScreen);
        ASSERT_TRUE(RunUntil([&] { return session->race().manager != nullptr; }, 600));
    }
    ~PlaySessionTest() override {
        session.reset();
        host.reset();
        engine::SetDevicePreferencesPath({});
    }

    // One frame with these events read before it, as the platform writes them between frames.
    void Frame(const std::function<void(engine::Input&)>& events = {}) {
        input.BeginFrame();
        if (events) {
            events(input);
        }
        host->engine().Step(GameHost::kFrame);
    }
    bool RunUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames && !done(); ++i) {
            Frame();
        }
        return done();
    }
    game::DragRaceManager& manager() { return *session->race().manager; }
    game::CarEngine& playerEngine() {
        for (game::RaceCarInfo* car : manager().m_raceCars()) {
            if (car->m_isPlayer) {
                return *car->m_carEngine;
            }
        }
        throw std::logic_error("no player's car");
    }

    engine::CaptureLogSink log;
    engine::testing::TempDir dir;
    std::ostringstream told;
    engine::Input input;
    std::unique_ptr<GameHost> host;
    std::unique_ptr<PlaySession> session;
};

TEST_F(PlaySessionTest, TheControlStartsTheRaceRevsTheEngineAndShiftsAfterGo) {
    Start();
    Frame();
    EXPECT_EQ(manager().m_raceState.m_curState(), RaceState::None) << "the garage waits for the start";
    EXPECT_EQ(session->racesStarted(), 0);
    EXPECT_NE(told.str().find("press Space"), std::string::npos) << told.str();

    // The mouse goes down on the control: the race starts and the gas is held.
    Frame([](engine::Input& in) { in.TouchDown(engine::Input::kMouseFingerId, {640.0f, 100.0f}); });
    EXPECT_EQ(manager().m_raceState.m_curState(), RaceState::Starting);
    EXPECT_TRUE(session->race().hud->gameObject().activeSelf());
    EXPECT_EQ(session->racesStarted(), 1);
    EXPECT_TRUE(playerEngine().m_gasPushed());
    ASSERT_TRUE(
        RunUntil([&] { return manager().m_countdownState.m_curState() == CountdownState::Started; }, 240))
        << "holding revs the engine past the countdown's gauge";
    ASSERT_TRUE(RunUntil([&] { return manager().m_raceState.m_curState() == RaceState::Racing; }, 300));

    // Let go, then Space: a press shifts up.
    Frame([](engine::Input& in) { in.TouchUp(engine::Input::kMouseFingerId, {640.0f, 100.0f}); });
    const int gear = playerEngine().m_transmission();
    Frame([](engine::Input& in) { in.PressKey(engine::Key::Space); });
    EXPECT_EQ(playerEngine().m_transmission(), gear + 1);
    // A touch on the upper half is not the control.
    Frame([](engine::Input& in) {
        in.ReleaseKey(engine::Key::Space);
        in.TouchDown(1, {640.0f, 600.0f});
    });
    Frame();
    EXPECT_EQ(playerEngine().m_transmission(), gear + 1);
}

TEST_F(PlaySessionTest, AfterGameOverAPressPaysTheRewardAndTheNextRaceReplaysTheScript) {
    // The script starts and revs, then shifts every 0.7 s.
    std::string text = "0.2 press\n";
    for (int i = 0; i < 20; ++i) {
        text += std::to_string(6.0 + 0.7 * i) + " release\n" + std::to_string(6.05 + 0.7 * i) + " press\n";
    }
    const sim::InputScript script = sim::InputScript::Parse(text, "test script");
    PlaySessionOptions options;
    options.script = &script;
    Start(options);
    game::DragRaceManager* first = session->race().manager;
    ASSERT_TRUE(RunUntil([&] { return manager().m_raceState.m_curState() == RaceState::GameOver; }, 60 * 60));
    EXPECT_EQ(session->racesStarted(), 1);
    const int reward = manager().m_reward();
    EXPECT_GT(reward, 0);
    const int gold = host->project().Resolve<game::Player>().m_goldCount();
    Frame();
    EXPECT_NE(told.str().find("Press again"), std::string::npos) << told.str();

    Frame([](engine::Input& in) { in.PressKey(engine::Key::Space); });
    EXPECT_EQ(host->project().Resolve<game::Player>().m_goldCount(), gold + reward);
    EXPECT_EQ(session->race().manager, nullptr) << "the scene is being reloaded";
    ASSERT_TRUE(RunUntil([&] { return session->race().manager != nullptr; }, 600));
    EXPECT_NE(session->race().manager, first);
    EXPECT_LT(*session->sceneTime(), 0.1);
    EXPECT_GT(*session->sessionTime(), *session->sceneTime());
    // The script begins again on the new scene and starts the second race.
    Frame([](engine::Input& in) { in.ReleaseKey(engine::Key::Space); });
    ASSERT_TRUE(RunUntil([&] { return session->racesStarted() == 2; }, 60));
    EXPECT_EQ(manager().m_raceState.m_curState(), RaceState::Starting);
}

}  // namespace
}  // namespace host
