/*
 * Runs the whole game under a GameHost, frame by frame, and checks what it opens, keeps and
 * reports. The fixture points the process-wide device, preferences and settings at a temporary
 * store before it builds the host, since the boot starts inside the host's constructor. The tests
 * then advance frames by hand, or let WaitForRaceScene run until the race scene is open, and
 * compare scene names, container objects and captured log entries. The last two tests prepare the
 * same globals themselves, one with a broken copy of the assets, the other in a forked child whose
 * file size is limited.
 */
#include "host/GameHost.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/flow/LoadingScreen.h"
#include "content/scenes/BootScene.h"
#include "engine/log/Log.h"
#include "engine/prefs/DevicePreferences.h"
#include "engine/resources/Resources.h"
#include "engine/services/Device.h"
#include "game/flow/BootLoader.h"
#include "game/flow/SceneQueue.h"
#include "game/localization/Localizator.h"
#include "game/progress/GameSettings.h"
#include "game/progress/Player.h"
#include "game/race/DragRaceManager.h"
#include "game/ui/GameOverView.h"
#include "tests/support/TempDir.h"

namespace host {
namespace {

using game::ShowState;

// A fresh device and store for one host.
class GameHostTest : public ::testing::Test {
protected:
    GameHostTest() {
        engine::ResetDevice();
        engine::SetDevicePreferencesPath(dir / "prefs.sqlite");
        // GameSettings is one object for the whole process, so it is loaded again from the store
        // chosen just above; otherwise values from an earlier test could reach the new host.
        game::GameSettings::m_Instance().LoadSettings();
        host = std::make_unique<GameHost>();
    }
    ~GameHostTest() override {
        // The host is destroyed while the preference path still names this test's file. Left to
        // member destruction, it would go only after this body, with the path already reset.
        host.reset();
        engine::SetDevicePreferencesPath({});
    }

    // Lists the scenes in the manager's index order, so comparing with a one-element vector also
    // proves that no second scene is open.
    std::vector<std::string> OpenScenes() {
        std::vector<std::string> names;
        for (int i = 0; i < host->sceneManager().sceneCount(); ++i) {
            names.push_back(host->sceneManager().GetSceneAt(i).name());
        }
        return names;
    }
    // Searches the persistent scene, so the screen is still found after the boot scene has closed.
    // The true argument matters: the boot test looks the screen up again once its object is
    // inactive.
    content::LoadingScreen* Screen() {
        return host->engine().persistentScene().FindObjectOfType<content::LoadingScreen>(true);
    }

    // Declared first, so it captures from before the host's boot until after its teardown. The
    // temporary folder likewise outlives the host.
    engine::CaptureLogSink log;
    engine::testing::TempDir dir;
    std::unique_ptr<GameHost> host;
};

TEST_F(GameHostTest, BootsThroughTheBootSceneIntoTheRaceSceneBehindTheLoadingScreen) {
    // The container has started: the boot service ran at once.
    EXPECT_EQ(engine::Device().framePacing.targetFrameRate(), 60);
    EXPECT_EQ(engine::Device().framePacing.vSyncCount(), 0);
    host->Frames(1);
    EXPECT_EQ(OpenScenes(), std::vector<std::string>{"Boot"});
    // The boot scene's opener asked for the race scene behind the loading screen, which is on its way in.
    ASSERT_NE(Screen(), nullptr);
    EXPECT_EQ(Screen()->m_showState(), ShowState::Showing);
    // The queue already counts the race scene as loading while the scene manager has no valid
    // scene for it. Together the two checks pin the moment between the request and the opening.
    EXPECT_TRUE(host->sceneQueue().IsSceneLoadedOrLoading(content::kRaceScenePath));
    EXPECT_EQ(host->sceneManager().GetSceneByPath(content::kRaceScenePath).IsValid(), false);

    const content::RaceScene race = host->WaitForRaceScene();
    ASSERT_NE(race.manager, nullptr);
    ASSERT_NE(race.hud, nullptr);
    ASSERT_NE(race.gameOver, nullptr);
    EXPECT_EQ(OpenScenes(), std::vector<std::string>{"RaceScene"});
    // When the wait returns, the screen has finished hiding: its state is None and its object is
    // inactive, but the object still exists.
    EXPECT_EQ(Screen()->m_showState(), ShowState::None);
    EXPECT_FALSE(Screen()->gameObject().activeSelf());
    EXPECT_EQ(Screen()->gameObject().name(), "(singleton) game::LoadingScreenBase");
    // The race manager got its services from the race scene's container and the project's.
    EXPECT_NE(host->sceneManager()
                  .GetSceneContainer(host->sceneManager().GetSceneByPath(content::kRaceScenePath))
                  ->TryResolve<game::DragRaceManager>(),
              nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
}

TEST_F(GameHostTest, ARestartReplacesTheRaceSceneWithoutTheLoadingScreenAndKeepsTheServices) {
    const content::RaceScene first = host->WaitForRaceScene();
    // A Ref reads as null once its object is destroyed, which the check after the restart relies
    // on. A raw pointer kept here would dangle.
    const engine::Ref<game::DragRaceManager> oldManager = first.manager;
    // These addresses are kept to compare identity later: equal values in a newly made service
    // would not pass.
    game::Player* player = &host->project().Resolve<game::Player>();
    game::BootLoader* boot = &host->project().Resolve<game::BootLoader>();

    host->RestartRace(first);
    EXPECT_TRUE(host->sceneQueue().IsLoadingSingleMode());
    bool screenMoved = false;
    // The screen is sampled after each frame, because one that appeared and hid again would show
    // None at the end. The limit of ten frames keeps a stuck queue from hanging the test.
    for (int frame = 0; frame < 10 && !host->sceneQueue().m_queueIsEmpty(); ++frame) {
        host->Frames(1);
        screenMoved |= Screen()->m_showState() != ShowState::None;
    }
    EXPECT_FALSE(screenMoved);
    const content::RaceScene second = host->WaitForRaceScene();
    EXPECT_EQ(oldManager.get(), nullptr);  // the old scene and its objects are gone
    ASSERT_NE(second.manager, nullptr);
    EXPECT_EQ(OpenScenes(), std::vector<std::string>{"RaceScene"});
    EXPECT_EQ(&host->project().Resolve<game::Player>(), player);
    EXPECT_EQ(&host->project().Resolve<game::BootLoader>(), boot);
    EXPECT_TRUE(log.Contains("LoadScene: " + std::string(content::kRaceScenePath)));
}

TEST_F(GameHostTest, TheProcessWideSingletonsAreTheProjectContainersToo) {
    EXPECT_EQ(&host->project().Resolve<game::GameSettings>(), &game::GameSettings::m_Instance());
    EXPECT_EQ(&host->project().Resolve<game::Localizator>(), &game::Localizator::m_Instance());
    // A refresh replaces the localization service; injection follows it.
    game::Localizator::RefreshLocalizator();
    // A container that had kept the pointer from its first resolve would still hand out the
    // replaced object here.
    EXPECT_EQ(&host->project().Resolve<game::Localizator>(), &game::Localizator::m_Instance());
}

TEST(GameHostAssets, ARaceSceneThatCannotBeBuiltIsReportedNotRaced) {
    engine::CaptureLogSink log;
    engine::testing::TempDir dir;
    // The copy is taken while DataFolder still names the real assets, so only the temporary
    // Track.json is overwritten.
    std::filesystem::copy(engine::Resources::DataFolder(), dir / "assets",
                          std::filesystem::copy_options::recursive);
    engine::testing::WriteBytes(
        dir / "assets/Race/Track.json",
        R"({"m_laneCount": 0, "m_laneSpacing": 3, "m_finishDistance": 400, "m_slowmotionDistance": 380})");
    engine::Resources::SetDataFolder(dir / "assets");
    engine::SetDevicePreferencesPath(dir / "prefs.sqlite");
    game::GameSettings::m_Instance().LoadSettings();
    {
        // The inner block ends the host's life before the preference path and the data folder are
        // reset below.
        GameHost host;
        try {
            host.WaitForRaceScene();
            ADD_FAILURE() << "the race scene opened";
        } catch (const std::runtime_error& e) {
            // Stopped with the scene manager's error as soon as the load failed, not at the time-out.
            const std::string what = e.what();
            EXPECT_NE(what.find(content::kRaceScenePath), std::string::npos) << what;
            EXPECT_NE(what.find("Track.json: field 'm_laneCount'"), std::string::npos) << what;
            // The exception carries the same text that the host keeps as its load error, so a
            // caller can read either.
            EXPECT_EQ(host.sceneLoadError(), what);
            EXPECT_LT(host.engine().time().frameCount(), 30);
        }
    }
    EXPECT_TRUE(log.Contains("Track.json: field 'm_laneCount'"));
    engine::SetDevicePreferencesPath({});
    engine::Resources::SetDataFolder({});
}

// A disk that takes no more bytes than the store's files hold (the child's file size limit): the save
// fails, and the host logs it once and says it to whoever shows the player a warning.
TEST(GameHostSaves, AFailedSaveIsLoggedAndSaidWithTheCount) {
    engine::testing::TempDir dir;
    const auto file = dir / "prefs.sqlite";
    {
        // Creates the file with a gold count of 1, so the last check can tell the new value from
        // the old. The block closes the store before the fork, as an open SQLite connection must
        // not be carried into a child process.
        engine::PreferenceStore store(file);
        store.SetInt("GameSettings#goldCount", 1);
    }
    // The size limit and the ignored signal apply to a whole process, so a child takes them and
    // the other tests keep their normal limits.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The lambda's return destroys the host and the log before _exit ends the child without
        // returning to the test runner. It gives 0 for success, 1 for wrong reports and 2 for a
        // failed final save.
        const auto report = [&]() -> int {
            engine::CaptureLogSink log;
            // By default this signal kills a process that writes past its limit. Ignored, it lets
            // the write fail with an ordinary error that the store can report.
            signal(SIGXFSZ, SIG_IGN);
            engine::SetDevicePreferencesPath(file);
            game::GameSettings::m_Instance().LoadSettings();
            GameHost host;
            host.WaitForRaceScene();
            std::vector<int> said;
            const game::Subscription failed = game::GameSettings::m_Instance().m_onSaveFailed.SubscribeScoped(
                {&said, [](std::vector<int>* counts, int count) { counts->push_back(count); }});
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            // Taken after the boot, so the boot's own writes are not limited. The write-ahead log
            // may not grow past its present size; the hard limit stays as it was, so the soft one
            // can be raised again without privileges.
            const rlimit full{static_cast<rlim_t>(std::filesystem::file_size(file.string() + "-wal")),
                              limit.rlim_max};
            setrlimit(RLIMIT_FSIZE, &full);
            // Two saves fail: the padding's, then the gold's, which still carries the padding.
            engine::DevicePreferences().SetString("padding", std::string(64 * 1024, 'x'));
            // Forces the first failure now, so that the gold's save is a second one.
            engine::DevicePreferences().Flush();
            host.project().Resolve<game::Player>().m_goldCount(64 * 1024);
            host.Frames(2);
            // Two saves failed, yet the subscriber was called once, with the count 2, and one
            // warning was logged: the failures are gathered into a single report.
            if (host.failedSaveCount() != 2 || said != std::vector<int>{2} ||
                log.Count(engine::LogLevel::Warning, "GameHost: the progress could not be saved") != 1) {
                return 1;
            }
            setrlimit(RLIMIT_FSIZE, &limit);
            // With room again, the same Flush has to write what the failed saves left pending.
            return engine::DevicePreferences().Flush() ? 0 : 2;
        }();
        _exit(report);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code, so this is checked before the code is read.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Opened afresh in the parent, so the value comes from the disk and not from the child's
    // memory.
    engine::PreferenceStore store(file, engine::PreferenceStore::OpenMode::ReadOnly);
    EXPECT_EQ(store.GetInt("GameSettings#goldCount"), 64 * 1024);  // kept and saved once there was room
}

}  // namespace
}  // namespace host
