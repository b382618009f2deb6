/*
 * Checks when and in what order destroyed objects, components and scenes go, and what their refs
 * report afterwards. A test adds Recorders or plain objects, asks for the destruction, sometimes
 * from inside a lifecycle call, and steps the engine; the journal then gives the order of calls.
 * Destroy only marks its target and the end of a frame carries it out, so a test steps before it
 * expects a null Ref. UnloadScene outside a frame works at once instead.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "tests/engine/scene/Recorder.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Journal;
using testing::Only;
using testing::Recorder;

// A frame this long holds five fixed steps, which is why a whole frame's journal below has five
// FixedUpdate entries for one component.
constexpr float kFrame = 0.1f;

class Destruction : public ::testing::Test {
protected:
    // Declared before the engine so that it is destroyed after it: Recorders still alive at the
    // end of a test write their teardown calls here.
    Journal journal;
    Engine engine;
    Scene& scene = engine.CreateScene("Main");
};

TEST_F(Destruction, ObjectGoesAtTheEndOfTheFrameWithItsChildren) {
    SceneObject& parent = scene.CreateObject("Parent");
    SceneObject& child = scene.CreateObject("Child", &parent.transform());
    Recorder& parentRecorder = parent.AddComponent<Recorder>(journal, "parent");
    child.AddComponent<Recorder>(journal, "child");
    const Ref<SceneObject> parentRef = parent.ref();
    const Ref<SceneObject> childRef = child.ref();
    const Ref<Recorder> recorderRef = parentRecorder;
    engine.Step(kFrame);

    bool aliveAfterDestroyCall = false;
    parentRecorder.react = [&](Recorder&, const std::string& call) {
        if (call == "Update") {
            Destroy(parent);
            aliveAfterDestroyCall = static_cast<bool>(parentRef);
        }
    };
    journal.clear();
    engine.Step(kFrame);
    EXPECT_TRUE(aliveAfterDestroyCall);
    // Both objects still get LateUpdate after the Destroy in Update. At the frame's end OnDisable
    // goes through the whole tree before the first OnDestroy, parent before child.
    EXPECT_THAT(Only(journal, {"LateUpdate", "OnDisable", "OnDestroy"}),
                ElementsAre("parent.LateUpdate", "child.LateUpdate", "parent.OnDisable", "child.OnDisable",
                            "parent.OnDestroy", "child.OnDestroy"));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recorderRef);
    EXPECT_EQ(recorderRef.get(), nullptr);
    EXPECT_EQ(parentRef, nullptr);
    EXPECT_EQ(scene.rootCount(), 0);
    EXPECT_TRUE(scene.objects().empty());
}

// Each case destroys a fresh object and counts the frames it outlives. With 0.5 s and 0.1 s frames
// the fifth frame takes it, so 4; at half speed a frame adds 0.05 s of game time, so the tenth
// takes it and 9 remain. At scale 0 no game time passes and the loop ends at its limit of 30.
TEST_F(Destruction, DelayCountsGameTime) {
    struct Case {
        const char* name;
        float delay;
        float timeScale;
        int framesAlive;  // frames of 0.1 s that end with the object still there
    };
    const Case cases[] = {
        {"no delay", 0.0f, 1.0f, 0},      {"negative delay is none", -1.0f, 1.0f, 0},
        {"half a second", 0.5f, 1.0f, 4}, {"half a second at half speed", 0.5f, 0.5f, 9},
        {"frozen time", 0.5f, 0.0f, 30},
    };
    for (const Case& c : cases) {
        engine.time().timeScale(c.timeScale);
        SceneObject& object = scene.CreateObject(c.name);
        const Ref<SceneObject> ref = object.ref();
        Destroy(object, c.delay);
        int alive = 0;
        for (int frame = 0; frame < 30 && ref; ++frame) {
            engine.Step(kFrame);
            // The ref is read after the step, so the frame that frees the object is not counted
            // and an undelayed Destroy gives 0.
            alive += ref ? 1 : 0;
        }
        EXPECT_EQ(alive, c.framesAlive) << c.name;
    }
}

// The shortest delay stands between two longer ones, so neither keeping the first call nor keeping
// the last would pass. 0.15 s falls between the ends of the first frame at 0.1 s and the second at
// 0.2 s.
TEST_F(Destruction, TheEarliestOfTwoDestroysWins) {
    SceneObject& object = scene.CreateObject("Twice");
    const Ref<SceneObject> ref = object.ref();
    Destroy(object, 5.0f);
    Destroy(object, 0.15f);
    Destroy(object, 3.0f);
    engine.Step(kFrame);
    EXPECT_TRUE(ref);
    engine.Step(kFrame);
    EXPECT_FALSE(ref);
}

TEST_F(Destruction, ComponentAloneLeavesItsObject) {
    SceneObject& object = scene.CreateObject("Car");
    Recorder& doomed = object.AddComponent<Recorder>(journal, "doomed");
    object.AddComponent<Recorder>(journal, "kept");
    const Ref<Recorder> doomedRef = doomed;
    Destroy(doomed);
    engine.Step(kFrame);
    EXPECT_FALSE(doomedRef);
    EXPECT_THAT(Only(journal, {"OnDisable", "OnDestroy"}),
                ElementsAre("doomed.OnDisable", "doomed.OnDestroy"));
    ASSERT_EQ(object.components().size(), 1u);
    EXPECT_EQ(object.GetComponents<Recorder>().size(), 1u);
    journal.clear();
    engine.Step(kFrame);
    EXPECT_THAT(Only(journal, {"Update"}), ElementsAre("kept.Update"));
}

// The object is switched off before AddComponent, which holds back Awake. A component that was not
// woken gets neither OnDisable nor OnDestroy, so the journal stays wholly empty.
TEST_F(Destruction, NeverWokenComponentsGetNoDestroyCall) {
    SceneObject& object = scene.CreateObject("Dormant");
    object.SetActive(false);
    object.AddComponent<Recorder>(journal, "dormant");
    Destroy(object);
    engine.Step(kFrame);
    EXPECT_THAT(journal, IsEmpty());
}

// A single step has to free both: the pass at the frame's end must also take up what is added
// while it runs.
TEST_F(Destruction, DestroyFromOnDestroyHappensInTheSameFrame) {
    SceneObject& first = scene.CreateObject("First");
    SceneObject& second = scene.CreateObject("Second");
    first.AddComponent<Recorder>(journal, "first").react = [&](Recorder&, const std::string& call) {
        if (call == "OnDestroy") {
            Destroy(second);
        }
    };
    second.AddComponent<Recorder>(journal, "second");
    const Ref<SceneObject> secondRef = second.ref();
    Destroy(first);
    engine.Step(kFrame);
    EXPECT_FALSE(secondRef);
    EXPECT_THAT(Only(journal, {"OnDestroy"}), ElementsAre("first.OnDestroy", "second.OnDestroy"));
}

// The one OnEnable expected is from AddComponent. Turning the object and the component on again
// inside OnDisable must neither add a second nor stop OnDestroy.
TEST_F(Destruction, ReactivationDuringTeardownIsIgnored) {
    SceneObject& object = scene.CreateObject("Stubborn");
    Recorder& recorder = object.AddComponent<Recorder>(journal, "r");
    recorder.react = [&](Recorder& self, const std::string& call) {
        if (call == "OnDisable") {
            self.gameObject().SetActive(true);
            self.enabled(true);
        }
    };
    Destroy(object);
    engine.Step(kFrame);
    EXPECT_THAT(Only(journal, {"OnEnable", "OnDisable", "OnDestroy"}),
                ElementsAre("r.OnEnable", "r.OnDisable", "r.OnDestroy"));
}

TEST_F(Destruction, UnloadSceneDestroysItsObjectsButNotPersistentOnes) {
    SceneObject& local = scene.CreateObject("Local");
    local.AddComponent<Recorder>(journal, "local");
    SceneObject& keeper = scene.CreateObject("Keeper");
    SceneObject& keeperChild = scene.CreateObject("KeeperChild", &keeper.transform());
    keeper.AddComponent<Recorder>(journal, "keeper");
    engine.MarkPersistent(keeperChild);  // moves the whole tree from its root
    EXPECT_EQ(&keeper.scene(), &engine.persistentScene());
    EXPECT_EQ(&keeperChild.scene(), &engine.persistentScene());

    const Ref<SceneObject> localRef = local.ref();
    journal.clear();
    // No frame is running, so the objects are gone when this returns and no step is needed.
    engine.UnloadScene(scene);
    EXPECT_FALSE(localRef);
    EXPECT_THAT(journal, ElementsAre("local.OnDisable", "local.OnDestroy"));
    // The persistent scene appears in neither list, though Find still searches it.
    EXPECT_TRUE(engine.scenes().empty());
    EXPECT_TRUE(engine.loadedScenes().empty());
    EXPECT_EQ(engine.Find("Keeper"), &keeper);
    EXPECT_EQ(engine.Find("Keeper/KeeperChild"), &keeperChild);
}

// The scene looks for a freed object near the last one freed; orders far from the creation order
// must leave exactly the other objects, in their order.
TEST_F(Destruction, ScatteredDestroysKeepTheOtherObjectsInOrder) {
    const std::vector<std::vector<int>> orders = {
        {0, 9, 1, 8, 2}, {9, 8, 7}, {5, 0, 9, 4}, {3}, {9, 0}, {4, 5, 3, 6, 2, 7, 1, 8, 0, 9}};
    for (const std::vector<int>& order : orders) {
        Scene& own = engine.CreateScene("Scattered");
        std::vector<SceneObject*> made;
        for (int i = 0; i < 10; ++i) {
            made.push_back(&own.CreateObject("Object" + std::to_string(i)));
            own.CreateObject("Child", &made.back()->transform());
        }
        // Built from the creation order without the destroyed indices: {3} leaves Object0 to
        // Object2 and Object4 to Object9, each followed by its Child, and the last order leaves
        // nothing.
        std::vector<std::string> expected;
        for (int i = 0; i < 10; ++i) {
            if (std::find(order.begin(), order.end(), i) == order.end()) {
                expected.push_back("Object" + std::to_string(i));
                expected.push_back("Child");
            }
        }
        for (const int index : order) {
            Destroy(*made[static_cast<std::size_t>(index)]);
            // A step after each Destroy frees the objects one by one in the given order, rather
            // than together in one frame.
            engine.Step(kFrame);
        }
        std::vector<std::string> left;
        for (const auto& object : own.objects()) {
            left.push_back(object->name());
        }
        EXPECT_EQ(left, expected);
        engine.UnloadScene(own);
        engine.Step(kFrame);
    }
}

TEST_F(Destruction, UnloadDuringAFrameFinishesAtItsEnd) {
    SceneObject& object = scene.CreateObject("Unloader");
    Recorder& recorder = object.AddComponent<Recorder>(journal, "u");
    engine.Step(kFrame);
    // Starts as true so that the test fails if the hook does not run.
    bool loadedAfterCall = true;
    recorder.react = [&](Recorder&, const std::string& call) {
        if (call == "Update") {
            engine.UnloadScene(scene);
            loadedAfterCall = scene.isLoaded();
        }
    };
    journal.clear();
    engine.Step(kFrame);
    EXPECT_FALSE(loadedAfterCall);
    // The scene counts as unloaded right after the call, yet its object keeps getting calls until
    // the frame ends, LateUpdate included.
    EXPECT_THAT(journal,
                ElementsAre("u.FixedUpdate", "u.FixedUpdate", "u.FixedUpdate", "u.FixedUpdate",
                            "u.FixedUpdate", "u.Update", "u.LateUpdate", "u.OnDisable", "u.OnDestroy"));
}

TEST_F(Destruction, TheLoadedScenesAreListedInLoadOrderWithoutTheUnloadedOnes) {
    Scene& other = engine.CreateScene("Other");
    ASSERT_EQ(engine.loadedScenes().size(), 2u);
    EXPECT_EQ(engine.loadedScenes()[0].get(), &scene);
    EXPECT_EQ(engine.loadedScenes()[1].get(), &other);
    EXPECT_THAT(engine.scenes(), ElementsAre(&scene, &other));
    engine.UnloadScene(scene);
    ASSERT_EQ(engine.loadedScenes().size(), 1u);
    EXPECT_EQ(engine.loadedScenes()[0].get(), &other);
}

TEST_F(Destruction, UnloadMisuseThrows) {
    // The persistent scene can't be unloaded; the attempt throws.
    EXPECT_THROW(engine.UnloadScene(engine.persistentScene()), std::logic_error);
    Scene& other = engine.CreateScene("Other", "Assets/Other.orvane");
    EXPECT_EQ(engine.FindSceneByPath("Assets/Other.orvane"), &other);
    engine.UnloadScene(other);
    EXPECT_EQ(engine.FindSceneByName("Other"), nullptr);
}

}  // namespace
}  // namespace engine
