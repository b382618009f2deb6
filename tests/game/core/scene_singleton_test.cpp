/*
 * Checks how one component per type is registered, looked up, offered through a setter and lost,
 * for a plain variant and for one that can be built from a template. Each test adds components to
 * the scenes of a fresh engine, steps a frame where a destruction has to take effect, and then
 * reads the type's static accessor. The captured log matters as much as the returned pointer,
 * because several different situations answer null and just the level and text tell them apart.
 * One last test covers a component base that hands out its position node.
 */
#include "game/core/SceneSingleton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/resources/TemplateLibrary.h"
#include "engine/scene/Engine.h"
#include "engine/scene/TypeRegistry.h"
#include "game/core/CachedBehaviour.h"
#include "game/core/SceneSingletonLoadable.h"

namespace game {
namespace {

using engine::CaptureLogSink;
using engine::LogLevel;

// The qualified name of this type, anonymous namespace included, is part of the expected log
// texts, so renaming or moving it means changing those strings too.
struct Manager : SceneSingleton<Manager> {};

// A base with implementations, for the missing-instance report.
struct Screen : SceneSingleton<Screen> {
    virtual void Layout() = 0;
};
struct WideScreen : Screen {
    void Layout() override {}
};
// Still abstract because Layout stays unimplemented. The report has to look past it to TallScreen
// without listing it.
struct SplitBase : Screen {
    virtual void Split() = 0;
};
struct TallScreen : SplitBase {
    void Layout() override {}
    void Split() override {}
};
// Not entered in the TypeRegistry by the test, so its report has no implementation to name.
struct Lonely : SceneSingleton<Lonely> {};

struct Loading : SceneSingletonLoadable<Loading> {};

// Every test is one run of its own engine.
class SingletonRun : public ::testing::Test {
protected:
    // Declared ahead of the scope, which is built from it. Members are destroyed in reverse order,
    // so the scope closes while the engine still exists.
    engine::Engine world;
    SceneSingletons::EngineScope run{world};
    CaptureLogSink log;

    engine::Scene& first = world.CreateScene("First", "Assets/First.orvane");
    engine::Scene& second = world.CreateScene("Second", "Assets/Second.orvane");

    // The object is switched on or off before the component is attached, so with active set to
    // false the component lands on an inactive object and does not awake.
    template <class T>
    T& Add(engine::Scene& scene, const std::string& name, bool active = true) {
        engine::SceneObject& object = scene.CreateObject(name);
        object.SetActive(active);
        return object.AddComponent<T>();
    }
    // Destruction is deferred to the end of a frame, so tests call this between Destroy and the
    // checks that depend on it.
    void EndFrame() { world.Step(1.0f / 60.0f); }
};

TEST_F(SingletonRun, FirstComponentRegistersAndSurvivesSecondDestroysItself) {
    Manager& kept = Add<Manager>(first, "Kept");
    Manager& extra = Add<Manager>(second, "Extra");
    // Taken while the object is alive. The ref compares equal to nullptr once the object is gone,
    // whereas the plain reference would dangle.
    const auto extraObject = extra.gameObject().ref();
    EndFrame();

    EXPECT_EQ(Manager::m_Instance(), &kept);
    EXPECT_TRUE(kept.gameObject().scene().isPersistent());
    EXPECT_EQ(extraObject, nullptr);
    // The instance was created in this scene. Unloading it proves that registration moved the
    // object to the persistent scene.
    world.UnloadScene(first);
    EXPECT_EQ(Manager::m_Instance(), &kept);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(SingletonRun, LookupFindsAComponentThatHasNotRegisteredYet) {
    Manager* found = nullptr;
    Manager* added = nullptr;
    {
        // Components added while the batch is open have not awoken yet, so the lookup has to find
        // this one by itself. The batch closes at the brace, and the awakening that follows must
        // accept the instance already found.
        engine::Engine::AwakeBatch batch(world);
        added = &Add<Manager>(first, "Pending");
        found = Manager::m_Instance();
    }
    EXPECT_EQ(found, added);
    EXPECT_EQ(Manager::m_Instance(), added);
    EXPECT_TRUE(added->gameObject().scene().isPersistent());
}

TEST_F(SingletonRun, DestroyedInstanceIsNoneForTheRestOfTheRun) {
    Manager& registered = Add<Manager>(first, "Registered");
    Add<Manager>(first, "Sleeping", false);  // present, but never awake
    engine::Destroy(registered.gameObject());
    EndFrame();

    // Null although the sleeping Manager is still in the scene: once the registered one is
    // destroyed, the accessor no longer settles for another.
    EXPECT_EQ(Manager::m_Instance(), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"[Singleton] Instance 'game::(anonymous namespace)::Manager' is "
                                       "already destroyed on application quit."});
}

TEST_F(SingletonRun, DestroyedBeforeTheFirstFrameIsReportedAsInformation) {
    {
        engine::Engine brief;  // ends before its first frame, with its persistent scene
        brief.CreateScene("Brief").CreateObject("Registered").AddComponent<Manager>();
    }
    EXPECT_EQ(Manager::m_Instance(), nullptr);
    // Neither engine has stepped a frame here, and the same message comes as information instead
    // of an error.
    EXPECT_EQ(log.Count(LogLevel::Info, "is already destroyed on application quit."), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(SingletonRun, SetterKeepsTheInstanceAndDestroysTheComponentGiven) {
    Manager& registered = Add<Manager>(first, "Registered");
    engine::SceneObject& other = second.CreateObject("Other");
    // Switched off before the component is added. An active duplicate would destroy itself and its
    // object on awakening, and the test could not tell that from the work of the setter.
    other.SetActive(false);
    Manager& offered = other.AddComponent<Manager>();
    Manager::m_Instance(&offered);
    EndFrame();

    EXPECT_EQ(Manager::m_Instance(), &registered);
    // The setter destroys the offered component alone, while a duplicate that awakens takes its
    // whole object along, as the first test shows.
    EXPECT_EQ(other.GetComponent<Manager>(), nullptr);
    EXPECT_EQ(second.objects().size(), 1u) << "only the component goes, not its object";
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              std::vector<std::string>{
                  "[Singleton] Instance 'game::(anonymous namespace)::Manager'(in scene: ) is already set."})
        << "the registered instance lives in the persistent scene, which has no path";
}

TEST_F(SingletonRun, MissingInstanceReportListsTheConcreteImplementations) {
    engine::TypeRegistry::Register<Screen>("singleton-test");
    // Each type is registered with its direct base, so TallScreen is reachable from Screen just
    // through SplitBase. The report must walk the whole chain and name the concrete types, leaving
    // out Screen and SplitBase.
    engine::TypeRegistry::Register<WideScreen, Screen>("singleton-test");
    engine::TypeRegistry::Register<SplitBase, Screen>("singleton-test");
    engine::TypeRegistry::Register<TallScreen, SplitBase>("singleton-test");

    EXPECT_EQ(Screen::m_Instance(), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"Please add some Screen component (one of the "
                                       "following):\nWideScreen\nTallScreen"});
    // The information line belongs to the case with no implementation at all, which Lonely covers
    // below.
    EXPECT_TRUE(log.Texts(LogLevel::Info).empty());

    log.Clear();
    EXPECT_EQ(Lonely::m_Instance(), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Info),
              std::vector<std::string>{"No implementation of Lonely found. Contact your programmer."});
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"Please add some Lonely component (one of the following):"});

    // A later component is found by the next access.
    WideScreen& wide = Add<WideScreen>(first, "Wide");
    // Finding none is not final for the run, unlike losing a registered instance to destruction.
    EXPECT_EQ(Screen::m_Instance(), &wide);
}

TEST_F(SingletonRun, NewRunForgetsTheLastOne) {
    Manager& registered = Add<Manager>(first, "Registered");
    engine::Destroy(registered.gameObject());
    EndFrame();
    engine::Engine next;
    // Begins a new run while the fixture's own scope is still open. If the mark left by the
    // destroyed instance carried over, the accessor would answer null here, as it does for the
    // rest of the old run.
    SceneSingletons::EngineScope nextRun(next);
    Manager& fresh = next.CreateScene("Again").CreateObject("Fresh").AddComponent<Manager>();
    EXPECT_EQ(Manager::m_Instance(), &fresh);
}

class LoadableRun : public SingletonRun {
protected:
    void SetUp() override {
        // The name is static and outlives a test, so it is set again before each one.
        Loading::m_ResourceName = "Tests/LoadingScreen";
        engine::TemplateLibrary::Register(
            Loading::m_ResourceName,
            {"LoadingScreen", [](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
                 engine::SceneObject& root = scene.CreateObject("LoadingScreen", parent);
                 root.AddComponent<Loading>();
                 return root;
             }});
    }
    // Unregisters whatever name is set at this moment. A test that changes the name has to put it
    // back before it ends, or the template stays registered for later tests.
    void TearDown() override { engine::TemplateLibrary::Unregister(Loading::m_ResourceName); }
};

TEST_F(LoadableRun, MadeFromTheTemplateWhenNoneIsInTheScenes) {
    Loading* made = Loading::m_Instance();
    ASSERT_NE(made, nullptr);
    // The object is renamed: the template calls it "LoadingScreen", and the accessor replaces that
    // with a prefix and the qualified type name.
    EXPECT_EQ(made->gameObject().name(), "(singleton) game::(anonymous namespace)::Loading");
    EXPECT_TRUE(made->gameObject().scene().isPersistent());
    world.UnloadScene(first);
    EXPECT_EQ(Loading::m_Instance(), made);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(LoadableRun, FoundInTheScenesIsUsedAndAnnounced) {
    Loading& placed = Add<Loading>(first, "Placed");
    EXPECT_EQ(Loading::m_Instance(), &placed);
    // The second access must stay quiet, as the list below holds a single announcement for both.
    EXPECT_EQ(Loading::m_Instance(), &placed);
    EXPECT_EQ(log.Texts(LogLevel::Info),
              std::vector<std::string>{"[Singleton] Using instance already created: Placed"});
}

TEST_F(LoadableRun, TwoInTheScenesIsAnErrorAndTheFirstIsUsed) {
    Loading& one = Add<Loading>(first, "One");
    // Both components are still there when the accessor looks, which is what the error reports. It
    // goes on with the one added first instead of answering null.
    Add<Loading>(second, "Two");
    EXPECT_EQ(Loading::m_Instance(), &one);
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{
                  "[Singleton] Something went really wrong  - there should never be more than 1 "
                  "singleton! Reopening the scene might fix it."});
}

TEST_F(LoadableRun, MissingTemplateAnswersNoneSilentlyAndIsTriedAgain) {
    Loading::m_ResourceName = "Tests/Nothing";
    EXPECT_EQ(Loading::m_Instance(), nullptr);
    EXPECT_TRUE(log.entries().empty());
    // Serves two purposes: it shows that a failed load is not remembered, and it restores the name
    // that TearDown unregisters.
    Loading::m_ResourceName = "Tests/LoadingScreen";
    EXPECT_NE(Loading::m_Instance(), nullptr);
}

TEST_F(LoadableRun, AnyDestroyedComponentEndsTheInstanceForTheRun) {
    Loading* made = Loading::m_Instance();
    // This component is never the instance. Destroying it still ends the instance for the run,
    // although the object of the real one lives on, as the check on its ref shows.
    Loading& stray = Add<Loading>(second, "Stray");
    engine::Destroy(stray);
    EndFrame();
    EXPECT_EQ(Loading::m_Instance(), nullptr);
    EXPECT_NE(made->gameObject().ref(), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              std::vector<std::string>{
                  "[Singleton] Instance 'game::(anonymous namespace)::Loading' already destroyed on "
                  "application quit. Won't create again - returning null."});
}

TEST_F(SingletonRun, CachedBehaviourKeepsItsOwnPositionNode) {
    struct Cached : CachedBehaviour {};
    Cached& cached = Add<Cached>(first, "Cached");
    // Compares addresses, so the accessor has to return the component's own node and not a copy of
    // it.
    EXPECT_EQ(&cached.m_cachedTransform(), &cached.transform());
    EXPECT_EQ(&cached.m_cachedTransform(), &cached.m_cachedTransform());
}

}  // namespace
}  // namespace game
