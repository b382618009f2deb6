/*
 * Checks the coroutine routines that components start and the engine resumes as frames go by. A
 * trace written by a marker component and by the routines shows the order within a frame: Update,
 * routines waiting for the next frame or for seconds, LateUpdate, then routines waiting for the
 * end of the frame. A counter of living locals shows when a stopped routine's coroutine frame is
 * really destroyed. Tests start routines on a Runner, drive time with Engine::Step and read the
 * outcome from the trace, the counter, the handles and the log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/log/Log.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

using Trace = std::vector<std::string>;

// Writes the frame passes into the trace, so tests see where a routine went on.
struct PassMarker : Component {
    Trace* trace = nullptr;
    void Update() override { trace->push_back("update " + std::to_string(time().frameCount())); }
    void LateUpdate() override { trace->push_back("late " + std::to_string(time().frameCount())); }
};

// Counts its living instances, to see a routine's locals destroyed when it is stopped.
struct Local {
    // The counter is held by reference and has to outlive the instance.
    explicit Local(int& count_) : count(count_) { ++count; }
    ~Local() { --count; }
    Local(const Local&) = delete;
    Local& operator=(const Local&) = delete;
    int& count;
};

struct Runner : Component {};

// A scene with a marker and a routine owner below a parent.
struct World {
    // trace and locals are declared before the engine and so destroyed after it: a routine torn
    // down with the engine can still count its Local down.
    Trace trace;
    int locals = 0;
    Engine engine;
    Scene& scene = engine.CreateScene("Main");
    SceneObject& parent = scene.CreateObject("Parent");
    SceneObject& object = scene.CreateObject("Runner", &parent.transform());
    Runner& runner = object.AddComponent<Runner>();

    World() { scene.CreateObject("Marker").AddComponent<PassMarker>().trace = &trace; }

    void Note(const std::string& what) {
        trace.push_back(what + " " + std::to_string(engine.time().frameCount()));
    }

    // The awaitable is taken by value, so it lives in the coroutine frame for as long as the wait
    // does. "begin" is noted while StartRoutine runs, "end" in the frame where the wait is over.
    template <class Awaitable>
    Routine NoteAround(Awaitable wait) {
        Note("begin");
        co_await std::move(wait);
        Note("end");
    }

    // Does not return on its own, so locals falls back when the coroutine frame is destroyed from
    // outside.
    Routine Forever() {
        Local local(locals);
        while (true) {
            co_await NextFrame{};
        }
    }
};

class Routines : public ::testing::Test, public World {};

template <class Awaitable>
Routine AwaitOnce(Awaitable wait) {
    co_await std::move(wait);
}

TEST_F(Routines, NextFrameGoesOnAfterTheNextUpdate) {
    // This step makes the start happen in frame 1, so the resume belongs to frame 2. It comes
    // after that frame's Update and before its LateUpdate.
    engine.Step(0.1f);
    runner.StartRoutine(NoteAround(NextFrame{}));
    engine.Step(0.1f);
    EXPECT_THAT(trace, ElementsAre("update 1", "late 1", "begin 1", "update 2", "end 2", "late 2"));
}

TEST_F(Routines, StartedDuringUpdateWaitsForTheNextFrame) {
    struct Starter : Component {
        std::function<Routine()> make;
        void Update() override {
            if (make) {
                StartRoutine(make());
                // Cleared so that the routine is started in frame 1 alone.
                make = nullptr;
            }
        }
    };
    // The routine begins in the middle of frame 1, during Update, and is still not resumed in that
    // frame: "end" falls in frame 2. "begin 1" follows "update 1" because the marker's Update runs
    // before the starter's.
    scene.CreateObject("Starter").AddComponent<Starter>().make = [this] { return NoteAround(NextFrame{}); };
    engine.Step(0.1f);
    engine.Step(0.1f);
    EXPECT_THAT(trace, ElementsAre("update 1", "begin 1", "late 1", "update 2", "end 2", "late 2"));
}

TEST_F(Routines, EndOfFrameGoesOnAfterLateUpdate) {
    // A lambda coroutine reaches its captures through the lambda object, which the coroutine frame
    // does not copy. Being a named variable, the object is still there when the routine is
    // resumed; a temporary would be gone by then.
    auto twice = [this]() -> Routine {
        co_await EndOfFrame{};
        Note("first");
        co_await EndOfFrame{};  // awaited at the end of a frame: the next one's
        Note("second");
    };
    runner.StartRoutine(twice());
    engine.Step(0.1f);
    engine.Step(0.1f);
    EXPECT_THAT(trace, ElementsAre("update 1", "late 1", "first 1", "update 2", "late 2", "second 2"));
}

// The frame at whose routine pass each wait ends; frames are 0.1 s unless a case says otherwise.
TEST_F(Routines, WaitsEndInTheExpectedFrame) {
    bool flag = false;
    // Two forms of one condition, so WaitUntil and WaitWhile both end when flag turns true.
    const auto until = [&flag] { return flag; };
    const auto whileNot = [&flag] { return !flag; };
    struct Case {
        const char* name;
        std::function<Routine()> make;
        float timeScale;
        int flagFrame;         // the condition holds from this frame on; 0: never
        int expectedEndFrame;  // 0: still waiting after 40 frames
        float frame = 0.1f;
    };
    // Half a second takes five frames of 0.1 s. At half speed a frame adds 0.05 s of game time,
    // hence ten frames. At double speed it adds 0.2 s, so two frames fall short at 0.4 and the
    // third ends the wait at 0.6. Real seconds take five frames at either scale.
    const std::vector<Case> cases = {
        {"next frame", [] { return AwaitOnce(NextFrame{}); }, 1.0f, 0, 1},
        {"next frame at time scale 0", [] { return AwaitOnce(NextFrame{}); }, 0.0f, 0, 1},
        {"end of frame at time scale 0", [] { return AwaitOnce(EndOfFrame{}); }, 0.0f, 0, 1},
        {"half a second", [] { return AwaitOnce(WaitSeconds{0.5f}); }, 1.0f, 0, 5},
        {"zero seconds waits a frame", [] { return AwaitOnce(WaitSeconds{0.0f}); }, 1.0f, 0, 1},
        {"half a second at half speed", [] { return AwaitOnce(WaitSeconds{0.5f}); }, 0.5f, 0, 10},
        {"half a second at double speed", [] { return AwaitOnce(WaitSeconds{0.5f}); }, 2.0f, 0, 3},
        {"game seconds at time scale 0", [] { return AwaitOnce(WaitSeconds{0.5f}); }, 0.0f, 0, 0},
        {"real seconds at time scale 0", [] { return AwaitOnce(WaitSecondsRealtime{0.5f}); }, 0.0f, 0, 5},
        {"real seconds at double speed", [] { return AwaitOnce(WaitSecondsRealtime{0.5f}); }, 2.0f, 0, 5},
        {"wait until", [&] { return AwaitOnce(WaitUntil{until}); }, 1.0f, 3, 3},
        {"wait until at time scale 0", [&] { return AwaitOnce(WaitUntil{until}); }, 0.0f, 3, 3},
        {"wait while", [&] { return AwaitOnce(WaitWhile{whileNot}); }, 1.0f, 7, 7},
        {"wait until never", [&] { return AwaitOnce(WaitUntil{until}); }, 1.0f, 0, 0},
        // Quarter seconds add up exactly, so these frames land on the wait's end: it ends there.
        {"frames landing on the end", [] { return AwaitOnce(WaitSeconds{0.5f}); }, 1.0f, 0, 2, 0.25f},
        {"real frames landing on the end", [] { return AwaitOnce(WaitSecondsRealtime{0.5f}); }, 1.0f, 0, 2,
         0.25f},
        {"scaled frames landing on the end", [] { return AwaitOnce(WaitSeconds{0.5f}); }, 0.5f, 0, 4, 0.25f},
    };
    for (const Case& c : cases) {
        Engine local;
        local.time().timeScale(c.timeScale);
        Runner& owner = local.CreateScene("s").CreateObject("r").AddComponent<Runner>();
        flag = false;
        const RoutineHandle handle = owner.StartRoutine(c.make());
        int endFrame = 0;
        for (int frame = 1; frame <= 40 && endFrame == 0; ++frame) {
            // Set before Step, so that the condition test inside this frame already sees it.
            flag = c.flagFrame != 0 && frame >= c.flagFrame;
            local.Step(c.frame);
            if (!handle.IsRunning()) {
                endFrame = frame;
            }
        }
        EXPECT_EQ(endFrame, c.expectedEndFrame) << c.name;
    }
}

TEST_F(Routines, ConditionThatAlreadyHoldsGoesOnAtOnce) {
    // No Step is needed: the condition is tested when the wait begins, and the routine runs to its
    // end inside StartRoutine, still in frame 0.
    runner.StartRoutine(NoteAround(WaitUntil{[] { return true; }}));
    runner.StartRoutine(NoteAround(WaitWhile{[] { return false; }}));
    EXPECT_THAT(trace, ElementsAre("begin 0", "end 0", "begin 0", "end 0"));
}

TEST_F(Routines, NestedRoutineRunsInsideAndTheOuterGoesOnWhenItReturns) {
    auto inner = [this]() -> Routine {
        Note("inner begin");
        co_await NextFrame{};
        Note("inner end");
    };
    // inner is captured by copy and so lives as long as outer does. No frame is lost between the
    // two: in frame 1 the first inner ends, outer goes on and begins the second inner, which then
    // waits for frame 2.
    auto outer = [this, inner]() -> Routine {
        Note("outer begin");
        co_await inner();
        Note("outer end");
        co_await inner();
        Note("outer done");
    };
    const RoutineHandle handle = runner.StartRoutine(outer());
    engine.Step(0.1f);
    EXPECT_TRUE(handle.IsRunning());
    engine.Step(0.1f);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_THAT(trace,
                ElementsAre("outer begin 0", "inner begin 0", "update 1", "inner end 1", "outer end 1",
                            "inner begin 1", "late 1", "update 2", "inner end 2", "outer done 2", "late 2"));
}

TEST_F(Routines, AwaitingAHandleWaitsForThatRoutine) {
    Runner& other = scene.CreateObject("Other").AddComponent<Runner>();
    // With steps of 0.1 s, 0.2 is too short and 0.3 is enough, so this ends in frame 3. The
    // follower goes on in that same frame, although it belongs to another component.
    const RoutineHandle slow = other.StartRoutine(AwaitOnce(WaitSeconds{0.25f}));
    auto follower = [this, slow]() -> Routine {
        co_await slow;
        Note("after slow");
        co_await slow;  // already ended: goes on at once
        Note("again");
    };
    const RoutineHandle following = runner.StartRoutine(follower());
    for (int i = 0; i < 3; ++i) {
        engine.Step(0.1f);
    }
    EXPECT_FALSE(slow.IsRunning());
    EXPECT_FALSE(following.IsRunning());
    EXPECT_THAT(trace, ElementsAre("update 1", "late 1", "update 2", "late 2", "update 3", "after slow 3",
                                   "again 3", "late 3"));
}

TEST_F(Routines, AwaitingAStoppedRoutineGoesOn) {
    Runner& other = scene.CreateObject("Other").AddComponent<Runner>();
    RoutineHandle endless = other.StartRoutine(Forever());
    // A handle can be awaited like the other waits. Stopping the awaited routine counts as its
    // end; otherwise the waiter would hang for good.
    const RoutineHandle waiting = runner.StartRoutine(AwaitOnce(endless));
    engine.Step(0.1f);
    EXPECT_TRUE(waiting.IsRunning());
    other.StopRoutine(endless);
    EXPECT_FALSE(endless.IsRunning());
    engine.Step(0.1f);
    EXPECT_FALSE(waiting.IsRunning());
}

// Every way a routine ends early, at both time scales: it reads as stopped and its locals are gone.
TEST_F(Routines, StopRules) {
    struct Case {
        const char* name;
        std::function<void(World&, RoutineHandle&)> act;
        // Destroy takes effect at the end of the frame, so in those two cases the handle still
        // reads as running right after the act.
        bool endsAtOnce;  // else at the end of the frame
    };
    const std::vector<Case> cases = {
        {"component disabled", [](World& t, RoutineHandle&) { t.runner.enabled(false); }, true},
        {"object deactivated", [](World& t, RoutineHandle&) { t.object.SetActive(false); }, true},
        {"parent deactivated", [](World& t, RoutineHandle&) { t.parent.SetActive(false); }, true},
        {"StopRoutine", [](World& t, RoutineHandle& h) { t.runner.StopRoutine(h); }, true},
        {"StopAllRoutines", [](World& t, RoutineHandle&) { t.runner.StopAllRoutines(); }, true},
        {"object destroyed", [](World& t, RoutineHandle&) { Destroy(t.object); }, false},
        {"component destroyed", [](World& t, RoutineHandle&) { Destroy(t.runner); }, false},
        {"scene unloaded", [](World& t, RoutineHandle&) { t.engine.UnloadScene(t.scene); }, true},
    };
    for (const float timeScale : {1.0f, 0.0f}) {
        for (const Case& c : cases) {
            // The cases disable, destroy or unload what they act on, so each needs a World of its
            // own.
            World t;
            t.engine.time().timeScale(timeScale);
            RoutineHandle handle = t.runner.StartRoutine(t.Forever());
            // Watches the routine apart from the handle that the StopRoutine case passes on.
            const RoutineHandle copy = handle;
            t.engine.Step(0.1f);
            ASSERT_TRUE(copy.IsRunning()) << c.name;
            c.act(t, handle);
            EXPECT_EQ(copy.IsRunning(), !c.endsAtOnce) << c.name << " at time scale " << timeScale;
            t.engine.Step(0.1f);
            EXPECT_FALSE(copy.IsRunning()) << c.name << " at time scale " << timeScale;
            EXPECT_EQ(t.locals, 0) << c.name << " at time scale " << timeScale;
            EXPECT_EQ(t.engine.routines().runningCount(), 0) << c.name;
        }
    }
}

TEST_F(Routines, StoppingOneLeavesTheOthers) {
    RoutineHandle first = runner.StartRoutine(Forever());
    const RoutineHandle second = runner.StartRoutine(Forever());
    Runner& other = scene.CreateObject("Other").AddComponent<Runner>();
    const RoutineHandle third = other.StartRoutine(Forever());
    runner.StopRoutine(first);
    EXPECT_FALSE(first.IsRunning());
    EXPECT_TRUE(second.IsRunning());
    // Reaches the routines of runner alone; third belongs to another component, and its Local is
    // the one left.
    runner.StopAllRoutines();
    EXPECT_FALSE(second.IsRunning());
    EXPECT_TRUE(third.IsRunning());
    EXPECT_EQ(locals, 1);
}

TEST_F(Routines, RoutineStoppingItselfEndsAtItsNextWait) {
    auto selfStopping = [this]() -> Routine {
        Local local(locals);
        co_await NextFrame{};
        // The routine is executing here, and a coroutine can be destroyed just while it is
        // suspended, so the code runs on to the next co_await and is ended there.
        runner.StopAllRoutines();
        Note("after stop");
        co_await NextFrame{};
        Note("never");
    };
    const RoutineHandle handle = runner.StartRoutine(selfStopping());
    engine.Step(0.1f);
    engine.Step(0.1f);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(locals, 0);
    EXPECT_THAT(trace, ElementsAre("update 1", "after stop 1", "late 1", "update 2", "late 2"));
}

TEST_F(Routines, RoutineDisablingItsComponentEndsAtItsNextWait) {
    auto disabling = [this]() -> Routine {
        co_await NextFrame{};
        // Disabling ends a waiting routine at once; one that is running still gets as far as its
        // next wait.
        runner.enabled(false);
        Note("still here");
        co_await NextFrame{};
        Note("never");
    };
    const RoutineHandle handle = runner.StartRoutine(disabling());
    engine.Step(0.1f);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_THAT(trace, ElementsAre("update 1", "still here 1", "late 1"));
}

TEST_F(Routines, StartOnAnInactiveComponentIsRefused) {
    CaptureLogSink log;
    runner.enabled(false);
    const RoutineHandle handle = runner.StartRoutine(Forever());
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(locals, 0);
    EXPECT_EQ(log.Count(LogLevel::Error, "Routine not started"), 1);
    EXPECT_EQ(log.entries().back().contextName, "Runner");
}

TEST_F(Routines, ExceptionEndsTheRoutineAndIsLogged) {
    CaptureLogSink log;
    auto failing = [this]() -> Routine {
        Local local(locals);
        co_await NextFrame{};
        throw std::runtime_error("engine stalled");
    };
    // outer does not catch what failing throws, so the routine that was started ends as a whole.
    // Step itself returns normally, and the other routine keeps running.
    auto outer = [failing]() -> Routine { co_await failing(); };
    const RoutineHandle handle = runner.StartRoutine(outer());
    const RoutineHandle survivor = runner.StartRoutine(Forever());
    engine.Step(0.1f);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(survivor.IsRunning());
    EXPECT_EQ(locals, 1);  // the survivor's
    EXPECT_EQ(log.Count(LogLevel::Error, "engine stalled"), 1);
}

// The caller of a nested routine that threw does not go on: the whole routine ends at the throw.
TEST_F(Routines, ANestedRoutineThatThrowsEndsItsCaller) {
    CaptureLogSink log;
    auto failing = []() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("gearbox jammed");
    };
    auto outer = [this, failing]() -> Routine {
        // Lives in the caller, so a count of 0 shows that the caller's coroutine frame is gone
        // too, not just the one that threw.
        Local local(locals);
        co_await failing();
        Note("caller went on");
        co_await NextFrame{};
    };
    const RoutineHandle handle = runner.StartRoutine(outer());
    engine.Step(0.1f);
    // A second step would reveal a caller that is resumed a frame late.
    engine.Step(0.1f);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(locals, 0);
    EXPECT_THAT(trace, ElementsAre("update 1", "late 1", "update 2", "late 2"));
    EXPECT_EQ(log.Count(LogLevel::Error, "gearbox jammed"), 1);
}

// A wait condition that throws when it is tested after a frame ends its routine, with one error.
TEST_F(Routines, AWaitConditionThatThrowsEndsTheRoutine) {
    CaptureLogSink log;
    int tests = 0;
    auto waiting = [this, &tests]() -> Routine {
        Local local(locals);
        co_await WaitUntil{[&tests] {
            // The first test is made inside StartRoutine and returns false; the second comes in
            // frame 1 and throws.
            if (++tests == 2) {
                throw std::runtime_error("sensor lost");
            }
            return false;
        }};
        Note("never");
    };
    const RoutineHandle handle = runner.StartRoutine(waiting());
    const RoutineHandle survivor = runner.StartRoutine(Forever());
    ASSERT_TRUE(handle.IsRunning());  // the first test, at the start, did not hold
    engine.Step(0.1f);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(survivor.IsRunning());
    EXPECT_EQ(locals, 1);  // the survivor's
    engine.Step(0.1f);
    EXPECT_EQ(tests, 2);  // never tested again
    EXPECT_EQ(log.Count(LogLevel::Error, "sensor lost"), 1);
    EXPECT_THAT(trace, ElementsAre("update 1", "late 1", "update 2", "late 2"));
}

// Counts after the wait, so the start itself is not counted. The counter has to stay valid for as
// long as the routine may be resumed.
Routine CountResumes(int& resumes, bool endOfFrame) {
    while (true) {
        if (endOfFrame) {
            co_await EndOfFrame{};
        } else {
            co_await NextFrame{};
        }
        ++resumes;
    }
}

Routine WaitForever(int& tests) {
    co_await WaitUntil{[&tests] {
        ++tests;
        return false;
    }};
}

// Adds one level of nesting; the inner routine does not return, so neither does this one.
Routine Outer(int& resumes) {
    co_await CountResumes(resumes, false);
}

// A frame resumes each waiting routine once, a nested one through its caller with one call, and
// tests each wait condition once: counted over sixty frames.
TEST_F(Routines, AFrameResumesEachRoutineOnceAndTestsEachConditionOnce) {
    int nextFrame = 0;
    int endOfFrame = 0;
    int nested = 0;
    int conditionTests = 0;
    runner.StartRoutine(CountResumes(nextFrame, false));
    runner.StartRoutine(CountResumes(endOfFrame, true));
    runner.StartRoutine(Outer(nested));
    runner.StartRoutine(WaitForever(conditionTests));
    EXPECT_EQ(conditionTests, 1);  // tested at once when the wait begins
    for (int frame = 0; frame < 60; ++frame) {
        engine.Step(1.0f / 60.0f);
    }
    EXPECT_EQ(nextFrame, 60);
    EXPECT_EQ(endOfFrame, 60);
    EXPECT_EQ(nested, 60);
    // One test when the wait began plus one in each of the 60 frames.
    EXPECT_EQ(conditionTests, 61);
    // The routine nested in Outer is not counted by itself: four were started and four are
    // running.
    EXPECT_EQ(engine.routines().runningCount(), 4);
}

TEST_F(Routines, EmptyHandleNeverRuns) {
    RoutineHandle empty;
    EXPECT_FALSE(empty.IsRunning());
    // Stopping an empty handle does nothing, so a caller need not check it first.
    runner.StopRoutine(empty);
    EXPECT_FALSE(empty.IsRunning());
}

}  // namespace
}  // namespace engine
