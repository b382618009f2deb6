/*
 * Drives scene loading and unloading frame by frame and checks what can be seen after each step.
 * The fixture registers three scene builders under asset paths; a load runs the builder, injects
 * from a scene container whose parent is the project container, and then wakes the components.
 * Probe and Lighting write their lifecycle calls into the shared g_log, while listeners on the
 * manager write into events, so tests can compare exact sequences from both. Requests finish only
 * while frames run, so a test calls Frames or Load before it looks at the outcome.
 */
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/MainLoop.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// What the scenes' components and services did, in order.
std::vector<std::string> g_log;

// A service of the project container.
struct Clock {};
// A service a load hands to its scene only.
struct RaceSetup {
    int lanes = 0;
};
// A scene service with a lifecycle.
class Lighting : public di::IInitializable, public di::IDisposable {
public:
    void Initialize() override { g_log.push_back("init Lighting"); }
    void Dispose() override { g_log.push_back("dispose Lighting"); }
};

// Records what it was given and when it was called.
class Probe : public Component {
public:
    // Clock is required, and a container without it fails the scene's build; the other two are
    // optional and stay null when nothing is bound. Injection comes before Awake, which reads
    // these pointers.
    void Inject(di::Container& container) override {
        clock_ = &container.Resolve<Clock>();
        setup_ = container.TryResolve<RaceSetup>();
        lighting_ = container.TryResolve<Lighting>();
    }
    void Awake() override {
        g_log.push_back("awake " + name() + (clock_ ? " clock" : "") + (setup_ ? " setup" : "") +
                        (lighting_ ? " lighting" : ""));
    }
    void OnDestroy() override { g_log.push_back("destroy " + name()); }
    RaceSetup* setup() const { return setup_; }

private:
    Clock* clock_ = nullptr;
    RaceSetup* setup_ = nullptr;
    Lighting* lighting_ = nullptr;
};

// A scene component that adds bindings to its scene's container.
class LightingInstaller : public Component, public di::Installer {
public:
    void InstallBindings(di::Container& container) override {
        // The binding also offers Lighting under its two lifecycle interfaces, through which the
        // container initialises and disposes it.
        container.Bind<Lighting>().To<di::IInitializable, di::IDisposable>().AsSingle();
    }
};

// A scene whose one object carries a probe named after the scene.
SceneBuilder ProbeScene(std::string objectName) {
    // The name is captured by value because the builder runs after this function has returned, and
    // again on each reload.
    return [objectName](Scene& scene) { scene.CreateObject(objectName).AddComponent<Probe>(); };
}

const std::string kMenu = "Assets/Menu.orvane";
const std::string kHud = "Assets/Hud.orvane";
const std::string kRace = "Assets/Race.orvane";

class SceneManagerTest : public ::testing::Test {
protected:
    SceneManagerTest() {
        // The log is global and would otherwise carry entries over from the test before.
        g_log.clear();
        project.Bind<Clock>().AsSingle();
        project.Start();
        manager.RegisterScene(kMenu, ProbeScene("MenuRoot"));
        manager.RegisterScene(kHud, ProbeScene("HudRoot"));
        // The race scene brings its own installer, so Lighting is bound in this scene's container
        // only.
        manager.RegisterScene(kRace, [](Scene& scene) {
            scene.CreateObject("Installers").AddComponent<LightingInstaller>();
            scene.CreateObject("RaceRoot").AddComponent<Probe>();
        });
        manager.AddSceneLoadedListener([this](SceneHandle scene, LoadSceneMode mode) {
            events.push_back("loaded " + scene.name() +
                             (mode == LoadSceneMode::Single ? " single" : " additive"));
        });
        manager.AddSceneUnloadedListener(
            [this](SceneHandle scene) { events.push_back("unloaded " + scene.name()); });
    }

    void Frames(int count = 1) { RunHeadless(engine, count); }
    // Loads and runs frames until it is loaded (a handful at most); returns the scene.
    SceneHandle Load(const std::string& path, LoadSceneMode mode = LoadSceneMode::Single) {
        manager.LoadScene(path, mode);
        // A requested scene joins the end of the list at once, so the last entry is the one just
        // asked for, even while scenes it will replace are still listed.
        SceneHandle scene = manager.GetSceneAt(manager.sceneCount() - 1);
        // The callback says whether to keep going: frames stop as soon as the scene is loaded, or
        // after five.
        RunHeadless(engine, 5, kHeadlessFrameDuration, [&] { return !scene.isLoaded(); });
        EXPECT_TRUE(scene.isLoaded()) << path;
        return scene;
    }
    std::vector<std::string> OpenScenes() const {
        std::vector<std::string> names;
        for (int i = 0; i < manager.sceneCount(); ++i) {
            names.push_back(manager.GetSceneAt(i).name());
        }
        return names;
    }

    Engine engine;
    di::Container project;
    // Built from references to the engine and the project container, so it must be declared after
    // both and is destroyed before them.
    SceneManager manager{engine, project};
    std::vector<std::string> events;
};

TEST_F(SceneManagerTest, LoadCompletesOnALaterFrame) {
    manager.LoadScene(kMenu);
    SceneHandle menu = manager.GetSceneByPath(kMenu);
    EXPECT_TRUE(menu.IsValid()) << "an opening scene is in the scene list";
    EXPECT_FALSE(menu.isLoaded());
    // The handle exists before the scene can be reached through it, so code holding a handle must
    // expect null here until loading ends.
    EXPECT_EQ(menu.scene(), nullptr);
    EXPECT_TRUE(events.empty());

    Frames();
    EXPECT_TRUE(menu.isLoaded());
    EXPECT_EQ(menu.name(), "Menu");
    EXPECT_EQ(menu.path(), kMenu);
    EXPECT_EQ(events, std::vector<std::string>{"loaded Menu single"});
    EXPECT_EQ(manager.GetActiveScene(), menu);
    ASSERT_NE(menu.scene(), nullptr);
    EXPECT_EQ(engine.FindSceneByPath(kMenu), menu.scene());
    EXPECT_NE(menu.scene()->Find("MenuRoot"), nullptr);
    EXPECT_EQ(manager.HandleOf(*menu.scene()), menu);
}

TEST_F(SceneManagerTest, SingleReplacesEveryOpenSceneAdditiveJoinsThem) {
    SceneHandle menu = Load(kMenu);
    SceneHandle hud = Load(kHud, LoadSceneMode::Additive);
    EXPECT_EQ(OpenScenes(), (std::vector<std::string>{"Menu", "Hud"}));
    EXPECT_EQ(manager.GetActiveScene(), menu) << "an additive load leaves the active scene";

    events.clear();
    g_log.clear();
    manager.LoadScene(kRace);
    // Taken before any frame runs, this handle follows the scene from opening through loaded to
    // replaced.
    SceneHandle race = manager.GetSceneByPath(kRace);
    // Replacing takes two frames: this one ends Menu and Hud, the next one wakes Race.
    Frames();
    EXPECT_EQ(events, (std::vector<std::string>{"unloaded Menu", "unloaded Hud"}));
    EXPECT_EQ(g_log, (std::vector<std::string>{"destroy MenuRoot", "destroy HudRoot"}));
    EXPECT_FALSE(race.isLoaded()) << "the new scene wakes only once the old objects have ended";
    Frames();
    EXPECT_EQ(events, (std::vector<std::string>{"unloaded Menu", "unloaded Hud", "loaded Race single"}));
    EXPECT_EQ(g_log.back(), "awake RaceRoot clock lighting");
    EXPECT_EQ(OpenScenes(), std::vector<std::string>{"Race"});
    EXPECT_EQ(manager.GetActiveScene(), race);
    EXPECT_FALSE(menu.IsValid());
    EXPECT_FALSE(hud.IsValid());
    EXPECT_EQ(menu.name(), "Menu") << "a handle stays readable after its scene is gone";
    EXPECT_EQ(engine.FindSceneByPath(kMenu), nullptr);

    events.clear();
    Load(kRace);  // reloading the open scene replaces it by a new copy
    EXPECT_EQ(events, (std::vector<std::string>{"unloaded Race", "loaded Race single"}));
    // The path is open again, but a handle belongs to one particular load, so the old one is
    // invalid.
    EXPECT_FALSE(race.IsValid());
}

TEST_F(SceneManagerTest, BackgroundLoadReportsProgressAndCompletion) {
    std::shared_ptr<AsyncOperation> operation = manager.LoadSceneAsync(kHud, LoadSceneMode::Additive);
    ASSERT_NE(operation, nullptr);
    int completions = 0;
    operation->OnCompleted([&](AsyncOperation& done) {
        ++completions;
        events.push_back("completed " + done.scene().name());
    });
    EXPECT_FALSE(operation->isDone());
    EXPECT_EQ(operation->progress(), 0.0f);

    float lastProgress = 0.0f;
    // Runs one frame fewer than the full count: with a count of N, frames 1 to N - 1 must each
    // raise the progress yet leave it below 1, and the frame after the loop finishes the load.
    for (int frame = 1; frame < SceneManager::kBackgroundLoadFrames; ++frame) {
        Frames();
        EXPECT_FALSE(operation->isDone()) << "frame " << frame;
        EXPECT_GT(operation->progress(), lastProgress);
        EXPECT_LT(operation->progress(), 1.0f);
        lastProgress = operation->progress();
    }
    Frames();
    EXPECT_TRUE(operation->isDone());
    EXPECT_EQ(operation->progress(), 1.0f);
    EXPECT_TRUE(operation->scene().isLoaded());
    // Listeners of the manager hear of the scene before the callbacks of the operation do.
    EXPECT_EQ(events, (std::vector<std::string>{"loaded Hud additive", "completed Hud"}));
    operation->OnCompleted([&](AsyncOperation&) { ++completions; });
    EXPECT_EQ(completions, 2) << "a callback given after completion runs at once";
}

TEST_F(SceneManagerTest, BackgroundUnloadEndsObjectsThenTheSceneContainer) {
    Load(kMenu);
    SceneHandle race = Load(kRace, LoadSceneMode::Additive);
    // Watches the object without keeping it alive: the reference turns false once the object is
    // destroyed.
    Ref<SceneObject> root = race.scene()->Find("RaceRoot");
    events.clear();
    g_log.clear();

    std::shared_ptr<AsyncOperation> operation = manager.UnloadSceneAsync(race);
    ASSERT_NE(operation, nullptr);
    EXPECT_FALSE(race.isLoaded()) << "unloading has begun";
    EXPECT_TRUE(race.IsValid());
    EXPECT_EQ(manager.UnloadSceneAsync(race), nullptr) << "a second unload of the same scene is refused";
    // Stops one frame short of the full unload, when the handle must still be valid.
    Frames(SceneManager::kBackgroundUnloadFrames - 1);
    EXPECT_TRUE(race.IsValid());

    Frames();
    EXPECT_TRUE(operation->isDone());
    EXPECT_FALSE(race.IsValid());
    EXPECT_EQ(events, std::vector<std::string>{"unloaded Race"});
    EXPECT_FALSE(root);
    EXPECT_EQ(OpenScenes(), std::vector<std::string>{"Menu"});
    // The manager gives up the container together with the scene, although its services are
    // disposed one frame later.
    EXPECT_EQ(manager.GetSceneContainer(race), nullptr);
    EXPECT_EQ(g_log, std::vector<std::string>{"destroy RaceRoot"});
    Frames();
    EXPECT_EQ(g_log, (std::vector<std::string>{"destroy RaceRoot", "dispose Lighting"}))
        << "the services outlive the objects that use them";
}

TEST_F(SceneManagerTest, UnloadByPathAndActiveSceneMovesOn) {
    SceneHandle menu = Load(kMenu);
    SceneHandle hud = Load(kHud, LoadSceneMode::Additive);
    CaptureLogSink log;
    EXPECT_EQ(manager.UnloadSceneAsync("Assets/Nowhere.orvane"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "Assets/Nowhere.orvane"), 1);
    // The persistent scene cannot be unloaded; the request gives no operation, just as an unknown
    // path does.
    EXPECT_EQ(manager.UnloadSceneAsync(manager.persistentScene()), nullptr);

    ASSERT_NE(manager.UnloadSceneAsync(kMenu), nullptr);
    Frames(SceneManager::kBackgroundUnloadFrames);
    EXPECT_FALSE(menu.IsValid());
    // Menu was active as the first scene loaded; when it goes, the remaining scene takes over.
    EXPECT_EQ(manager.GetActiveScene(), hud);
}

TEST_F(SceneManagerTest, ListenersCanBeRemovedAlsoFromTheirOwnCall) {
    int first = 0;
    int second = 0;
    int late = 0;
    // Declared before the listener is added, because the lambda captures it by reference and reads
    // the real id only when the event arrives.
    SceneManager::ListenerId firstId = 0;
    firstId = manager.AddSceneLoadedListener([&](SceneHandle, LoadSceneMode) {
        ++first;
        manager.RemoveSceneLoadedListener(firstId);
        manager.AddSceneLoadedListener([&](SceneHandle, LoadSceneMode) { ++late; });
    });
    const SceneManager::ListenerId secondId =
        manager.AddSceneLoadedListener([&](SceneHandle, LoadSceneMode) { ++second; });
    // Shares the counter with the listener above. If it were not removed before the Hud load,
    // which unloads Menu, second would end at 2 instead of 1.
    const SceneManager::ListenerId unloadedId =
        manager.AddSceneUnloadedListener([&](SceneHandle) { ++second; });

    Load(kMenu);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(late, 0) << "a listener added during a call waits for the next event";

    manager.RemoveSceneLoadedListener(secondId);
    manager.RemoveSceneUnloadedListener(unloadedId);
    // The first listener removed itself during the Menu load, so it adds no second late listener
    // and late ends at exactly 1.
    Load(kHud);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(late, 1);
}

TEST_F(SceneManagerTest, RequestsFromALoadedListenerWaitForALaterFrame) {
    manager.AddSceneLoadedListener([&](SceneHandle scene, LoadSceneMode) {
        // Without this condition the listener would ask for Hud again once Hud itself has loaded.
        if (scene.path() == kMenu) {
            manager.LoadScene(kHud, LoadSceneMode::Additive);
        }
    });
    Load(kMenu);
    // The request was made inside the frame that finished Menu, so it is still pending.
    EXPECT_FALSE(manager.GetSceneByPath(kHud).isLoaded());
    Frames();
    EXPECT_TRUE(manager.GetSceneByPath(kHud).isLoaded());
}

TEST_F(SceneManagerTest, FindByPathAndSceneList) {
    Load(kMenu);
    manager.LoadScene(kHud, LoadSceneMode::Additive);
    EXPECT_EQ(OpenScenes(), (std::vector<std::string>{"Menu", "Hud"}));
    EXPECT_TRUE(manager.GetSceneByPath(kHud).IsValid());
    EXPECT_FALSE(manager.GetSceneByPath(kRace).IsValid());
    EXPECT_EQ(manager.GetSceneByPath(kRace).name(), "");
    // Two scenes are listed, so the valid indices are 0 and 1.
    EXPECT_THROW(manager.GetSceneAt(2), std::out_of_range);
    EXPECT_THROW(manager.GetSceneAt(-1), std::out_of_range);
}

TEST_F(SceneManagerTest, PersistentObjectsSurviveASingleLoad) {
    SceneHandle menu = Load(kMenu);
    SceneObject& music = menu.scene()->CreateObject("Music");
    manager.MarkPersistent(music);
    Ref<SceneObject> kept = music;
    Load(kRace);
    ASSERT_TRUE(kept);
    EXPECT_EQ(manager.HandleOf(kept->scene()), manager.persistentScene());
    EXPECT_TRUE(manager.persistentScene().isPersistent());
    EXPECT_TRUE(manager.persistentScene().isLoaded());
    EXPECT_EQ(OpenScenes(), std::vector<std::string>{"Race"}) << "the persistent scene is not in the list";
}

TEST_F(SceneManagerTest, SceneContainersGetTheLoadsExtraBindingsAndTheSceneInstallers) {
    RaceSetup setup{6};
    // The lambda holds setup by reference, and the address checks below expect that very object,
    // so setup has to stay alive as long as the scene uses it.
    project.SetNextSceneExtraBindings([&](di::Container& c) { c.Bind<RaceSetup>().FromInstance(setup); });
    SceneHandle race = Load(kRace);
    SceneHandle hud = Load(kHud, LoadSceneMode::Additive);

    // The scene's services start before its components wake, which already hold them.
    EXPECT_EQ(g_log, (std::vector<std::string>{"init Lighting", "awake RaceRoot clock setup lighting",
                                               "awake HudRoot clock"}));
    di::Container* raceContainer = manager.GetSceneContainer(race);
    ASSERT_NE(raceContainer, nullptr);
    EXPECT_EQ(raceContainer->parent(), &project);
    EXPECT_EQ(&raceContainer->Resolve<RaceSetup>(), &setup);
    EXPECT_EQ(race.scene()->Find("RaceRoot")->GetComponent<Probe>()->setup(), &setup);
    EXPECT_FALSE(manager.GetSceneContainer(hud)->HasBinding<RaceSetup>()) << "extra bindings serve one load";
    // What a scene's installers bind stays in the scene's container and does not reach the parent.
    EXPECT_FALSE(project.HasBinding<Lighting>());
}

TEST_F(SceneManagerTest, BadRequestsAndBrokenScenes) {
    CaptureLogSink log;
    EXPECT_EQ(manager.LoadSceneAsync("Assets/Nowhere.orvane"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "Scene 'Assets/Nowhere.orvane' cannot be loaded"), 1);
    EXPECT_EQ(manager.sceneCount(), 0);
    // A bare name or another extension is rejected, and so is a second registration of the same
    // path.
    EXPECT_THROW(manager.RegisterScene("Menu", ProbeScene("x")), std::invalid_argument);
    EXPECT_THROW(manager.RegisterScene("Assets/Menu.png", ProbeScene("x")), std::invalid_argument);
    EXPECT_THROW(manager.RegisterScene(kMenu, ProbeScene("x")), std::logic_error);

    // A component asking for a service nobody bound: the scene is not loaded, nothing of it wakes,
    // and the load reports the failure with the scene's path.
    di::Container bare;
    bare.Start();
    // A second manager on the same engine, whose scenes take their services from the empty
    // container instead of project.
    SceneManager strict(engine, bare);
    strict.RegisterScene(kMenu, ProbeScene("MenuRoot"));
    std::vector<std::string> failures;
    strict.AddSceneLoadFailedListener(
        [&](SceneHandle scene, std::string error) { failures.push_back(scene.path() + " | " + error); });
    int loaded = 0;
    strict.AddSceneLoadedListener([&](SceneHandle, LoadSceneMode) { ++loaded; });
    const auto operation = strict.LoadSceneAsync(kMenu);
    bool completed = false;
    // Completion is reported for failures too; the flag becomes true only when the operation says
    // it failed.
    operation->OnCompleted([&](AsyncOperation& done) { completed = done.failed(); });
    Frames(5);
    const std::string error =
        "Scene 'Assets/Menu.orvane' failed to build: No binding for engine::(anonymous namespace)::Clock "
        "(requested by engine::(anonymous namespace)::Probe on 'MenuRoot')";
    EXPECT_EQ(log.Count(LogLevel::Error, error), 1);
    EXPECT_EQ(failures, std::vector<std::string>{kMenu + " | " + error});
    EXPECT_EQ(loaded, 0);
    EXPECT_TRUE(completed);
    EXPECT_EQ(operation->error(), error);
    EXPECT_FALSE(operation->scene().isLoaded());
    EXPECT_FALSE(operation->scene().IsValid());
    EXPECT_EQ(strict.sceneCount(), 0);
    EXPECT_FALSE(strict.GetActiveScene().IsValid());
    EXPECT_TRUE(engine.scenes().empty());
    // The message with g_log.front() is evaluated only when the check fails, so it does not touch
    // an empty vector.
    EXPECT_TRUE(g_log.empty()) << g_log.front();
}

TEST_F(SceneManagerTest, ABuilderThatThrowsLeavesNoHalfBuiltSceneAndTheNextLoadWorks) {
    CaptureLogSink log;
    manager.RegisterScene("Assets/Broken.orvane", [](Scene& scene) {
        scene.CreateObject("Built").AddComponent<Probe>();
        throw std::runtime_error(
            "Race/RaceScene.json: field 'm_laneCount': expected an integer from 1 to 16");
    });
    manager.LoadScene(kMenu);
    Frames(3);
    ASSERT_TRUE(manager.GetSceneByPath(kMenu).isLoaded());
    g_log.clear();
    manager.LoadScene("Assets/Broken.orvane");
    Frames(5);
    // Count matches part of a message: this text stops before the rest of the builder's own error.
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "Scene 'Assets/Broken.orvane' failed to build: Race/RaceScene.json: field "
                        "'m_laneCount'"),
              1);
    // The single load ended the menu; the broken scene never woke and is gone with what it built.
    EXPECT_EQ(g_log, std::vector<std::string>{"destroy MenuRoot"});
    // Menu had already been ended for the single load and is not brought back, which leaves zero
    // scenes.
    EXPECT_EQ(manager.sceneCount(), 0);
    EXPECT_TRUE(engine.scenes().empty());
    manager.LoadScene(kHud);
    Frames(3);
    EXPECT_TRUE(manager.GetSceneByPath(kHud).isLoaded());
}

TEST(ScenePaths, NameAndPathForms) {
    EXPECT_EQ(SceneManager::ScenePath("Race"), "Assets/Race.orvane");
    EXPECT_EQ(SceneManager::SceneName("Assets/Race.orvane"), "Race");
    // Folders and the last extension are dropped, so dots inside the name survive.
    EXPECT_EQ(SceneManager::SceneName("Assets/Scenes/Main.Menu.orvane"), "Main.Menu");
}

}  // namespace
}  // namespace engine
