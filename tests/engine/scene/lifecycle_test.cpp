/*
 * Checks which lifecycle calls a component gets, when, and in what order across components,
 * objects and frames. Recorders or small types of the tests' own write their calls to a journal; a
 * test changes state, steps the engine and compares the entries. Awake, OnEnable and OnDisable
 * come inside the call that changes the state, unless a batch holds waking back, while Start and
 * the frame calls wait for a step. Many tests clear the journal between phases, so an expected
 * list covers just what happened since then.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "engine/log/Log.h"
#include "engine/scene/Engine.h"
#include "tests/engine/scene/Recorder.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Journal;
using testing::Only;
using testing::Recorder;

constexpr float kFrame = 0.02f;  // one fixed step per frame

class Lifecycle : public ::testing::Test {
protected:
    Journal journal;  // outlives the engine, whose teardown still writes to it
    Engine engine;
    Scene& scene = engine.CreateScene("Main");
};

// Follows one component through its life: Awake and OnEnable inside AddComponent, Start once at
// the head of the first frame, then the frame calls until it is destroyed.
TEST_F(Lifecycle, OneComponentFromAddToDestroy) {
    SceneObject& object = scene.CreateObject("Car");
    Recorder& car = object.AddComponent<Recorder>(journal, "car");
    EXPECT_THAT(journal, ElementsAre("car.Awake", "car.OnEnable"));

    journal.clear();
    engine.Step(kFrame);
    EXPECT_THAT(journal, ElementsAre("car.Start", "car.FixedUpdate", "car.Update", "car.LateUpdate"));

    journal.clear();
    engine.Step(kFrame);
    EXPECT_THAT(journal, ElementsAre("car.FixedUpdate", "car.Update", "car.LateUpdate"));

    journal.clear();
    car.enabled(false);
    // A full frame passes while the component is off and adds nothing, so the list holds just the
    // two switches.
    engine.Step(kFrame);
    car.enabled(true);
    EXPECT_THAT(journal, ElementsAre("car.OnDisable", "car.OnEnable"));

    journal.clear();
    // Called between frames, Destroy waits for the end of the next one, so that frame's calls
    // still come first.
    Destroy(object);
    engine.Step(kFrame);
    EXPECT_THAT(journal, ElementsAre("car.FixedUpdate", "car.Update", "car.LateUpdate", "car.OnDisable",
                                     "car.OnDestroy"));
}

TEST_F(Lifecycle, AwakeWaitsForActivationAndStartForEnabling) {
    SceneObject& object = scene.CreateObject("Hidden");
    object.SetActive(false);
    Recorder& recorder = object.AddComponent<Recorder>(journal, "r");
    engine.Step(kFrame);
    EXPECT_THAT(journal, IsEmpty());

    // Not woken yet, so switching it off writes no OnDisable.
    recorder.enabled(false);
    object.SetActive(true);
    engine.Step(kFrame);
    EXPECT_THAT(journal, ElementsAre("r.Awake"));  // a disabled component is still woken

    journal.clear();
    // OnEnable comes at once, but Start waits for the next step, where it precedes FixedUpdate.
    recorder.enabled(true);
    EXPECT_THAT(journal, ElementsAre("r.OnEnable"));
    engine.Step(kFrame);
    EXPECT_THAT(journal, ElementsAre("r.OnEnable", "r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"));

    journal.clear();
    object.SetActive(false);
    object.SetActive(true);
    EXPECT_THAT(journal, ElementsAre("r.OnDisable", "r.OnEnable"));  // Awake and Start only once
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateIsAwakeAtOnceAndStartsNextFrame) {
    SceneObject& object = scene.CreateObject("Spawner");
    Recorder& spawner = object.AddComponent<Recorder>(journal, "spawner");
    spawner.react = [&](Recorder& self, const std::string& call) {
        // Without the frame check a new Recorder would be added in each frame's Update.
        if (call == "Update" && self.time().frameCount() == 1) {
            self.gameObject().AddComponent<Recorder>(journal, "spawned");
        }
    };
    engine.Step(kFrame);
    // The newcomer's Awake and OnEnable run inside the spawner's Update, but it gets no LateUpdate
    // in this frame, unlike a component that has had its Start and is enabled in mid-frame.
    EXPECT_THAT(journal,
                ElementsAre("spawner.Awake", "spawner.OnEnable", "spawner.Start", "spawner.FixedUpdate",
                            "spawner.Update", "spawned.Awake", "spawned.OnEnable", "spawner.LateUpdate"));
    journal.clear();
    engine.Step(kFrame);
    EXPECT_THAT(journal,
                ElementsAre("spawned.Start", "spawner.FixedUpdate", "spawned.FixedUpdate", "spawner.Update",
                            "spawned.Update", "spawner.LateUpdate", "spawned.LateUpdate"));
}

TEST_F(Lifecycle, ComponentDisabledInStartGetsNoUpdateUntilEnabled) {
    Recorder& shy = scene.CreateObject("Shy").AddComponent<Recorder>(journal, "shy");
    shy.react = [](Recorder& self, const std::string& call) {
        if (call == "Start") {
            self.enabled(false);
        }
    };
    // OnDisable is written from within Start, and the frame goes on without the component's
    // Update.
    engine.Step(kFrame);
    EXPECT_THAT(Only(journal, {"Start", "Update", "OnDisable"}), ElementsAre("shy.Start", "shy.OnDisable"));
    journal.clear();
    shy.react = nullptr;
    // Start already ran, so enabling brings the frame calls back without a second Start.
    shy.enabled(true);
    engine.Step(kFrame);
    EXPECT_THAT(journal, ElementsAre("shy.OnEnable", "shy.FixedUpdate", "shy.Update", "shy.LateUpdate"));
}

// A three-level tree: root (two components) > middle > leaf, plus a sibling leaf that is inactive itself.
class Cascade : public Lifecycle {
protected:
    void SetUp() override {
        root.AddComponent<Recorder>(journal, "root1");
        root.AddComponent<Recorder>(journal, "root2");
        middle.AddComponent<Recorder>(journal, "middle");
        leaf.AddComponent<Recorder>(journal, "leaf");
        // Switched off before its Recorder is added, so that Recorder still has its Awake to come
        // when a case activates the object.
        off.SetActive(false);
        off.AddComponent<Recorder>(journal, "off");
        engine.Step(kFrame);
        journal.clear();
    }

public:
    // Public because the case functions reach these through a Cascade&, which C++ doesn't allow a
    // derived test class for protected members. Parents are declared before children, whose
    // initializers use them.
    SceneObject& root = scene.CreateObject("Root");
    SceneObject& middle = scene.CreateObject("Middle", &root.transform());
    SceneObject& leaf = scene.CreateObject("Leaf", &middle.transform());
    SceneObject& off = scene.CreateObject("Off", &middle.transform());
};

// The cases run on one tree, each from the state the last one left, so their order matters. Once
// middle is off, switching root off reaches only root1 and root2; switching middle on below an
// inactive root changes its own flag but calls nothing; root on then enables all four. The object
// Off stays silent until its own switch, when its Awake comes at last.
TEST_F(Cascade, DeactivationAndActivationWalkTheTreeParentFirst) {
    struct Case {
        const char* name;
        std::function<void(Cascade&)> act;
        Journal expected;
    };
    const std::vector<Case> cases = {
        {"root off",
         [](Cascade& t) { t.root.SetActive(false); },
         {"root1.OnDisable", "root2.OnDisable", "middle.OnDisable", "leaf.OnDisable"}},
        {"root on",
         [](Cascade& t) { t.root.SetActive(true); },
         {"root1.OnEnable", "root2.OnEnable", "middle.OnEnable", "leaf.OnEnable"}},
        {"middle off", [](Cascade& t) { t.middle.SetActive(false); }, {"middle.OnDisable", "leaf.OnDisable"}},
        {"root off under inactive middle",
         [](Cascade& t) { t.root.SetActive(false); },
         {"root1.OnDisable", "root2.OnDisable"}},
        {"middle on under inactive root", [](Cascade& t) { t.middle.SetActive(true); }, {}},
        {"root on again",
         [](Cascade& t) { t.root.SetActive(true); },
         {"root1.OnEnable", "root2.OnEnable", "middle.OnEnable", "leaf.OnEnable"}},
        {"inactive child woken late",
         [](Cascade& t) { t.off.SetActive(true); },
         {"off.Awake", "off.OnEnable"}},
        {"same state again", [](Cascade& t) { t.off.SetActive(true); }, {}},
    };
    for (const Case& c : cases) {
        journal.clear();
        c.act(*this);
        EXPECT_EQ(journal, c.expected) << c.name;
    }
    EXPECT_TRUE(leaf.activeInHierarchy());
}

TEST_F(Cascade, ReparentingUnderAnInactiveObjectDisables) {
    SceneObject& shelf = scene.CreateObject("Shelf");
    shelf.SetActive(false);
    // Middle itself stays switched on; its new parent makes it inactive in the hierarchy, which
    // disables it and leaf as SetActive would. The object Off is inactive already and writes
    // nothing.
    middle.transform().SetParent(&shelf.transform());
    EXPECT_THAT(journal, ElementsAre("middle.OnDisable", "leaf.OnDisable"));
    EXPECT_TRUE(middle.activeSelf());
    EXPECT_FALSE(middle.activeInHierarchy());
    journal.clear();
    middle.transform().SetParent(nullptr);
    EXPECT_THAT(journal, ElementsAre("middle.OnEnable", "leaf.OnEnable"));
}

TEST_F(Cascade, DeactivatedObjectsGetNoCalls) {
    middle.SetActive(false);
    journal.clear();
    engine.Step(kFrame);
    EXPECT_THAT(Only(journal, {"Update"}), ElementsAre("root1.Update", "root2.Update"));
}

// A lower number runs earlier. A plain Recorder declares none and comes between -10 and 5.
struct Early : Recorder {
    static constexpr int kExecutionOrder = -10;
    using Recorder::Recorder;
};
struct Late : Recorder {
    static constexpr int kExecutionOrder = 5;
    using Recorder::Recorder;
};

// Late is added first and Early third, on another object, so neither creation order nor grouping
// by object gives the expected lists. The two plain Recorders tie and keep their creation order,
// and Start follows the same rule as the frame calls.
TEST_F(Lifecycle, UpdatesRunByExecutionOrderThenCreation) {
    SceneObject& object = scene.CreateObject("Mixed");
    object.AddComponent<Late>(journal, "late");
    object.AddComponent<Recorder>(journal, "plain1");
    scene.CreateObject("Other").AddComponent<Early>(journal, "early");
    object.AddComponent<Recorder>(journal, "plain2");
    journal.clear();
    engine.Step(kFrame);
    EXPECT_THAT(Only(journal, {"Start"}),
                ElementsAre("early.Start", "plain1.Start", "plain2.Start", "late.Start"));
    EXPECT_THAT(Only(journal, {"FixedUpdate"}), ElementsAre("early.FixedUpdate", "plain1.FixedUpdate",
                                                            "plain2.FixedUpdate", "late.FixedUpdate"));
    EXPECT_THAT(Only(journal, {"Update"}),
                ElementsAre("early.Update", "plain1.Update", "plain2.Update", "late.Update"));
    EXPECT_THAT(Only(journal, {"LateUpdate"}),
                ElementsAre("early.LateUpdate", "plain1.LateUpdate", "plain2.LateUpdate", "late.LateUpdate"));
    EXPECT_EQ(object.GetComponent<Late>()->executionOrder(), 5);
}

enum class Call { FixedUpdate, Update, LateUpdate };

// Writes only the one frame call its type overrides, so each pass has its own set of components.
template <Call kCall>
struct OneCall : Component {
    OneCall(Journal& journal, std::string label) : journal(journal), label(std::move(label)) {}
    void FixedUpdate() override {
        if constexpr (kCall == Call::FixedUpdate) {
            journal.push_back(label + ".FixedUpdate");
        } else {
            // Passing the call on to Component makes this type behave, for this pass, as though it
            // had no override.
            Component::FixedUpdate();
        }
    }
    void Update() override {
        if constexpr (kCall == Call::Update) {
            journal.push_back(label + ".Update");
            if (react) {
                react();
            }
        } else {
            Component::Update();
        }
    }
    void LateUpdate() override {
        if constexpr (kCall == Call::LateUpdate) {
            journal.push_back(label + ".LateUpdate");
        } else {
            Component::LateUpdate();
        }
    }
    Journal& journal;
    std::string label;
    std::function<void()> react;
};
TEST_F(Lifecycle, EachPassCallsTheComponentsThatTakeItsCall) {
    SceneObject& object = scene.CreateObject("Mixed");
    object.AddComponent<OneCall<Call::LateUpdate>>(journal, "late");
    auto& update = object.AddComponent<OneCall<Call::Update>>(journal, "update");
    auto& fixed = object.AddComponent<OneCall<Call::FixedUpdate>>(journal, "fixed");
    object.AddComponent<Recorder>(journal, "all");
    auto& update2 = object.AddComponent<OneCall<Call::Update>>(journal, "update2");
    // Worked out per pass from the add order late, update, fixed, all, update2: FixedUpdate takes
    // fixed and all, Update takes update, all and update2, LateUpdate takes late and all.
    const Journal frame = {"fixed.FixedUpdate", "all.FixedUpdate", "update.Update", "all.Update",
                           "update2.Update",    "late.LateUpdate", "all.LateUpdate"};
    // Repeated so that a component dropped from or added to a pass after the first frame would
    // show.
    for (int i = 0; i < 3; ++i) {
        journal.clear();
        engine.Step(kFrame);
        EXPECT_EQ(Only(journal, {"FixedUpdate", "Update", "LateUpdate"}), frame) << "frame " << i;
    }

    // Off and on again, each keeps its own call only.
    fixed.enabled(false);
    update2.enabled(false);
    engine.Step(kFrame);
    fixed.enabled(true);
    update2.enabled(true);
    journal.clear();
    engine.Step(kFrame);
    EXPECT_EQ(Only(journal, {"FixedUpdate", "Update", "LateUpdate"}), frame);

    // Turned on during the Update pass: its LateUpdate comes in the same frame, its Update from the next.
    auto& lateComer = object.AddComponent<OneCall<Call::LateUpdate>>(journal, "lateComer");
    auto& updateComer = object.AddComponent<OneCall<Call::Update>>(journal, "updateComer");
    // Lets both newcomers have their Start before they are switched off, so enabling them later
    // needs no new one.
    engine.Step(kFrame);
    lateComer.enabled(false);
    updateComer.enabled(false);
    update.react = [&] {
        lateComer.enabled(true);
        updateComer.enabled(true);
        update.react = nullptr;
    };
    journal.clear();
    engine.Step(kFrame);
    EXPECT_EQ(Only(journal, {"Update", "LateUpdate"}),
              (Journal{"update.Update", "all.Update", "update2.Update", "late.LateUpdate", "all.LateUpdate",
                       "lateComer.LateUpdate"}));
    journal.clear();
    // updateComer missed the Update pass it was enabled in, although its place comes after
    // update's; now it runs at the end of the pass.
    engine.Step(kFrame);
    EXPECT_EQ(Only(journal, {"Update"}),
              (Journal{"update.Update", "all.Update", "update2.Update", "updateComer.Update"}));
}

// What a type takes is learned from its first component; a derived type that takes more is a type
// of its own, and later components of either type get exactly their calls.
struct LateOnly : Component {
    explicit LateOnly(Journal& journal, std::string label) : journal(journal), label(std::move(label)) {}
    void LateUpdate() override { journal.push_back(label + ".LateUpdate"); }
    Journal& journal;
    std::string label;
};
struct LateAndUpdate : LateOnly {
    using LateOnly::LateOnly;
    void Update() override { journal.push_back(label + ".Update"); }
};
// If what LateOnly taught the engine were applied to its subclass, derived.Update would be
// missing. The LateUpdate pass keeps creation order across both types: first, derived, second.
TEST_F(Lifecycle, ADerivedTypeKeepsTheCallsItsBaseLeaves) {
    SceneObject& object = scene.CreateObject("Learner");
    object.AddComponent<LateOnly>(journal, "first");
    engine.Step(kFrame);
    engine.Step(kFrame);  // the base type has told it takes no Update and no FixedUpdate
    object.AddComponent<LateAndUpdate>(journal, "derived");
    object.AddComponent<LateOnly>(journal, "second");
    journal.clear();
    engine.Step(kFrame);
    EXPECT_EQ(Only(journal, {"FixedUpdate", "Update", "LateUpdate"}),
              (Journal{"derived.Update", "first.LateUpdate", "derived.LateUpdate", "second.LateUpdate"}));
}

// A is created first, so its Update runs first and can switch off second before its turn.
// second.OnDisable comes inside that Update, and no Update or LateUpdate of second follows.
TEST_F(Lifecycle, ComponentDisabledByAnEarlierOneIsSkippedThisFrame) {
    Recorder& first = scene.CreateObject("A").AddComponent<Recorder>(journal, "first");
    Recorder& second = scene.CreateObject("B").AddComponent<Recorder>(journal, "second");
    engine.Step(kFrame);
    first.react = [&](Recorder&, const std::string& call) {
        if (call == "Update") {
            second.enabled(false);
        }
    };
    journal.clear();
    engine.Step(kFrame);
    EXPECT_THAT(Only(journal, {"Update", "LateUpdate", "OnDisable"}),
                ElementsAre("first.Update", "second.OnDisable", "first.LateUpdate"));
}

TEST_F(Lifecycle, ExceptionInACallIsLoggedAndTheFrameGoesOn) {
    CaptureLogSink log;
    Recorder& faulty = scene.CreateObject("Faulty").AddComponent<Recorder>(journal, "faulty");
    scene.CreateObject("Fine").AddComponent<Recorder>(journal, "fine");
    faulty.react = [](Recorder&, const std::string& call) {
        if (call == "Update") {
            throw std::runtime_error("wheel fell off");
        }
    };
    engine.Step(kFrame);
    // The Recorder writes its entry before it throws, so faulty.Update is there. The exception
    // stops neither the other component nor faulty's own LateUpdate.
    EXPECT_THAT(Only(journal, {"Update", "LateUpdate"}),
                ElementsAre("faulty.Update", "fine.Update", "faulty.LateUpdate", "fine.LateUpdate"));
    ASSERT_EQ(log.Count(LogLevel::Error, "wheel fell off"), 1);
    EXPECT_EQ(log.entries().back().contextName, "Faulty");
}

// The end of the inner batch wakes nothing; the outer one then wakes both in the order added, each
// getting OnEnable right after its Awake rather than after all the Awakes.
TEST_F(Lifecycle, AwakeBatchHoldsAwakeUntilTheOutermostBatchEnds) {
    {
        Engine::AwakeBatch outer(engine);
        SceneObject& object = scene.CreateObject("Built");
        object.AddComponent<Recorder>(journal, "a");
        {
            Engine::AwakeBatch inner(engine);
            object.AddComponent<Recorder>(journal, "b");
        }
        EXPECT_THAT(journal, IsEmpty());
    }
    EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"));
}

TEST_F(Lifecycle, EngineTeardownDestroysEverySceneAndThePersistentOne) {
    // Outlives the local engine, whose destructor writes to it at the closing brace.
    Journal teardown;
    {
        Engine local;
        local.CreateScene("One").CreateObject("x").AddComponent<Recorder>(teardown, "one");
        SceneObject& kept = local.CreateScene("Two").CreateObject("kept");
        kept.AddComponent<Recorder>(teardown, "kept");
        // The object moves out of Two, and the persistent scene is torn down after the others, so
        // its entries come last.
        local.MarkPersistent(kept);
        teardown.clear();
    }
    EXPECT_THAT(teardown, ElementsAre("one.OnDisable", "one.OnDestroy", "kept.OnDisable", "kept.OnDestroy"));
}

TEST_F(Lifecycle, StepInsideAFrameIsRefused) {
    CaptureLogSink log;
    Recorder& nested = scene.CreateObject("Nested").AddComponent<Recorder>(journal, "n");
    nested.react = [&](Recorder&, const std::string& call) {
        if (call == "Update") {
            // The refusal logs an error and returns. If it stepped, the nested frame would reach
            // this Update again and never end; the frame count of 1 shows that it didn't advance.
            engine.Step(kFrame);
        }
    };
    engine.Step(kFrame);
    EXPECT_EQ(log.Count(LogLevel::Error, "inside a frame"), 1);
    EXPECT_EQ(engine.time().frameCount(), 1);
}

}  // namespace
}  // namespace engine
