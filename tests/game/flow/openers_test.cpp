/*
 * Checks the components that request scenes when their own scene is created, when it starts, or on
 * demand, along with the scene lists they use. A boot scene is registered with one object that the
 * test fills in, loaded straight through the manager, and the recorded events then show whether a
 * request began before or after the boot scene was announced. Further tests cover scene lists read
 * from assets, and objects that persist or remove themselves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/resources/Resources.h"
#include "engine/resources/SettingsAsset.h"
#include "game/flow/DestroyOnProduction.h"
#include "game/flow/MultipleSceneOpener.h"
#include "game/flow/PersistAcrossScenes.h"
#include "game/flow/SceneField.h"
#include "game/flow/SceneOpener.h"
#include "tests/game/flow/FlowFixture.h"
#include "tests/support/TempDir.h"

namespace game::test {
namespace {

using engine::LoadSceneMode;
using engine::LogLevel;

const std::string kBoot = "Assets/Boot.orvane";

// Scenes whose one object the test fills in: a boot scene loaded straight through the manager, as
// the game host does with the first scene.
class OpenerTest : public FlowTest {
protected:
    // The fill runs again for each load of the boot scene. Tests capture their variables by
    // reference, so one registration can serve a whole table of cases.
    void RegisterBoot(std::function<void(engine::SceneObject&)> fill) {
        manager.RegisterScene(kBoot, [fill](engine::Scene& scene) { fill(scene.CreateObject("Opener")); });
    }
    // The events without the unloads, which a single load of the boot scene adds in front.
    std::vector<std::string> Starts() const {
        std::vector<std::string> starts;
        std::copy_if(events.begin(), events.end(), std::back_inserter(starts),
                     [](const std::string& e) { return !e.starts_with("unloaded"); });
        return starts;
    }
    // Loads the boot scene and runs until its openers' requests have all been served.
    void Boot() {
        manager.LoadScene(kBoot, LoadSceneMode::Single);
        // The scene just requested is the last in the manager's list. The load needs frames to
        // finish, so its handle is watched until then.
        const engine::SceneHandle boot = manager.GetSceneAt(manager.sceneCount() - 1);
        engine::RunHeadless(engine, 5, engine::kHeadlessFrameDuration, [&] { return !boot.isLoaded(); });
        ASSERT_TRUE(boot.isLoaded());
        // Gives openers that act on start-up the time to make their request. Without these frames
        // the queue could still be empty, and waiting for idle would end at once.
        Frames(2);
        RunUntilIdle();
    }
};

TEST_F(OpenerTest, SceneOpenerOpensOnCreationBeforeTheFirstFrameOrWhenAsked) {
    struct Case {
        const char* name;
        bool onAwake;
        bool onStartUp;
        std::vector<std::string> expected;  // from the boot scene's creation on
    };
    // On awake the request starts while the boot scene is still being created, so "before"
    // precedes "loaded Boot". On start-up the scene has been announced already. With both flags
    // set, a second request would show as another "before".
    const std::vector<Case> cases = {
        {"on awake", true, false, {"before", "loaded Boot single", "loaded A single"}},
        {"on start-up", false, true, {"loaded Boot single", "before", "loaded A single"}},
        {"both: once, on awake", true, true, {"before", "loaded Boot single", "loaded A single"}},
        {"neither", false, false, {"loaded Boot single"}},
    };
    const Case* current = nullptr;
    RegisterBoot([&](engine::SceneObject& object) {
        // The fields are set after the component is added and still decide what happens on awake,
        // so awakening has to wait until the fill is done.
        SceneOpener& opener = object.AddComponent<SceneOpener>();
        opener.m_scene = SceneField(kA);
        opener.m_onAwake = current->onAwake;
        opener.m_onStartUp = current->onStartUp;
        opener.m_showLoadingScreen = false;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        current = &c;
        events.clear();
        Boot();
        EXPECT_EQ(Starts(), c.expected);
    }
}

TEST_F(OpenerTest, SceneOpenerInTheBackgroundAndWithTheLoadingScreen) {
    InstantScreen& screen = AddScreen<InstantScreen>();
    RegisterBoot([](engine::SceneObject& object) {
        SceneOpener& opener = object.AddComponent<SceneOpener>();
        opener.m_scene = SceneField(kA);
        opener.m_onAwake = true;
        opener.m_loadAsync = true;
    });
    Boot();
    EXPECT_TRUE(log.Contains("LoadSceneAsync: " + kA));
    RunUntilIdle();
    // The load replaces the open scenes, so the boot scene and its opener are gone.
    EXPECT_EQ(OpenScenes(), std::vector<std::string>{"A"});
    EXPECT_EQ(screen.shows, 1);
}

TEST_F(OpenerTest, AnAdditiveOpenerLeavesASceneThatIsOpenOrOnItsWayAlone) {
    SceneOpener* opener = nullptr;
    RegisterBoot([&](engine::SceneObject& object) {
        opener = &object.AddComponent<SceneOpener>();
        opener->m_scene = SceneField(kB);
        opener->m_mode = LoadSceneMode::Additive;
    });
    // The opener has neither flag set here, so booting opens nothing and B stays closed until the
    // end of the test.
    Boot();
    Open(kA);
    opener->m_scene = SceneField(kA);
    opener->OpenScene();  // open
    // Checked before any frame runs: the request was dropped at the call and never entered the
    // queue.
    EXPECT_TRUE(queue().m_queueIsEmpty());
    // Puts C in the queue without letting it finish, so the opener meets a scene that is requested
    // but not yet open.
    queue().LoadScene("C", LoadSceneMode::Additive);
    opener->m_scene = SceneField(kC);
    opener->OpenScene();  // on its way
    opener->m_scene = SceneField(kB);
    opener->OpenScene();
    RunUntilIdle();
    // C appears once although it was asked for twice, and B comes last because it was requested
    // last.
    EXPECT_EQ(OpenScenes(), (std::vector<std::string>{"Boot", "A", "C", "B"}));
}

TEST_F(OpenerTest, MultipleSceneOpenerOpensOnceInItsMode) {
    struct Case {
        OpenMode mode;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {OpenMode::OpenInAwake,
         {"before", "loaded Boot single", "loaded A additive", "before", "loaded B additive"}},
        {OpenMode::OpenInStart,
         {"loaded Boot single", "before", "loaded A additive", "before", "loaded B additive"}},
        {OpenMode::OpenManually, {"loaded Boot single"}},
    };
    OpenMode mode = OpenMode::OpenManually;
    MultipleSceneOpener* opener = nullptr;
    RegisterBoot([&](engine::SceneObject& object) {
        // Reassigned on each boot. The opener of the previous case goes away with its scene, and
        // the pointer must follow the new one.
        opener = &object.AddComponent<MultipleSceneOpener>();
        opener->m_sceneList.m_scenes.m_scenes = {SceneField(kA), SceneField(kB)};
        opener->m_openMode = mode;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        mode = c.mode;
        events.clear();
        Boot();
        EXPECT_EQ(Starts(), c.expected);
    }
    events.clear();
    // Uses the opener of the last case, which opened nothing by itself. Both scenes load
    // additively, so the boot scene stays and the pointer remains valid.
    opener->OpenScenes();
    RunUntilIdle();
    EXPECT_EQ(Starts(),
              (std::vector<std::string>{"before", "loaded A additive", "before", "loaded B additive"}));
}

TEST_F(FlowTest, SceneFieldListShowsTheScreenForTheFirstSceneOnlyWhenAsked) {
    InstantScreen& screen = AddScreen<InstantScreen>();
    struct Recorder {
        InstantScreen* screen;
        std::vector<ShowState> states;
    } statesBefore{&screen, {}};
    queue().m_onBeforeExecute.Subscribe(
        {&statesBefore, [](Recorder* r) { r->states.push_back(r->screen->m_showState()); }});
    const SceneFieldList list{{SceneField(kA), SceneField(kB), SceneField(kC)}};
    EXPECT_EQ(list.ToPathArray(), (std::vector<std::string>{kA, kB, kC}));
    // With both flags off, A opens additively and without the screen, which gives None. B and C
    // still bring the screen up, which gives Showed twice.
    list.OpenScenes(queue(), false, false);
    RunUntilIdle();
    EXPECT_EQ(statesBefore.states,
              (std::vector<ShowState>{ShowState::None, ShowState::Showed, ShowState::Showed}));
    EXPECT_EQ(Count("loaded A additive") + Count("loaded B additive") + Count("loaded C additive"), 3);

    events.clear();
    // With both flags on, A replaces what is open and the other two are added to it.
    list.OpenScenesAsync(queue(), true, true);
    EXPECT_TRUE(log.Contains("LoadSceneAsync: " + kA));
    RunUntilIdle();
    EXPECT_EQ(Count("loaded A single") + Count("loaded B additive") + Count("loaded C additive"), 3);
    // One show for each call: the first time it comes up for B and stays for C, the second time it
    // is already up for A.
    EXPECT_EQ(screen.shows, 2);
}

TEST(SceneListTest, ReadsItsAssetAndNamesABadEntry) {
    engine::testing::TempDir dir;
    engine::testing::WriteBytes(
        dir / "Flow/Good.json",
        R"({"m_firstSceneOpenSingle": true, "m_scenes": ["Assets/A.orvane", "Assets/B.orvane"]})");
    // The second entry is no asset path. The error must point at it by index, counted from zero,
    // hence m_scenes[1].
    engine::testing::WriteBytes(dir / "Flow/Bad.json", R"({"m_scenes": ["Assets/A.orvane", "B"]})");
    // The data folder is global. It is set back at the end, so later tests do not look into a
    // temporary directory that is gone.
    engine::Resources::SetDataFolder(dir.path());
    const SceneList good = SceneList::FromAsset("Flow/Good");
    EXPECT_TRUE(good.m_firstSceneOpenSingle);
    EXPECT_EQ(good.m_paths(), (std::vector<std::string>{"Assets/A.orvane", "Assets/B.orvane"}));
    // Caught by hand because both the field and the message are inspected. ADD_FAILURE marks the
    // case in which nothing was thrown.
    try {
        SceneList::FromAsset("Flow/Bad");
        ADD_FAILURE() << "a bad path was accepted";
    } catch (const engine::AssetError& e) {
        EXPECT_EQ(e.field(), "m_scenes[1]");
        EXPECT_NE(std::string(e.what()).find("Bad.json"), std::string::npos);
    }
    engine::Resources::SetDataFolder({});
}

TEST_F(OpenerTest, PersistAcrossScenesKeepsItsTreeAndDestroyOnProductionLeavesNothing) {
    RegisterBoot([](engine::SceneObject& object) {
        // The component sits on a child, not on the root. The whole tree has to move, which is why
        // the path checked below still begins with Opener.
        engine::SceneObject& child = object.scene().CreateObject("Child", &object.transform());
        child.AddComponent<PersistAcrossScenes>();
        object.scene().CreateObject("EditorOnly").AddComponent<DestroyOnProduction>();
    });
    Boot();
    Frames(1);
    EXPECT_NE(engine.persistentScene().Find("Opener/Child"), nullptr);
    EXPECT_EQ(engine.Find("EditorOnly"), nullptr);
    // A single load removes the boot scene, so whatever is found afterwards can no longer depend
    // on it.
    queue().LoadScene("A", LoadSceneMode::Single);
    RunUntilIdle();
    EXPECT_NE(engine.persistentScene().Find("Opener/Child"), nullptr);
}

}  // namespace
}  // namespace game::test
