/*
 * Sends load and unload requests to the scene queue, advances frames and compares the callbacks,
 * recorded events, log texts and open scenes with what is expected. The fixture supplies the
 * queue, the manager, the log and the event list. Checks made before RunUntilIdle see the running
 * action and those waiting behind it; checks made after it see the settled result. Tests that loop
 * over cases keep one fixture for all passes, so each pass has to clear or replace what the one
 * before left behind.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/game/flow/FlowFixture.h"

namespace game::test {
namespace {

using engine::LoadSceneMode;
using engine::LogLevel;
using engine::SceneHandle;

TEST_F(FlowTest, LoadRequestsNameScenesByPath) {
    struct Case {
        std::string requested;
        std::string loaded;
    };
    for (const Case& c : {Case{"A", kA}, Case{kB, kB}}) {
        std::vector<std::string> paths;
        queue().LoadScene(c.requested, LoadSceneMode::Single,
                          [&](const SceneHandle& scene) { paths.push_back(scene.path()); });
        // No frame has passed yet, so the request alone must make the scene count as loading,
        // under its full path.
        EXPECT_TRUE(queue().IsSceneLoadedOrLoading(c.loaded)) << c.requested;
        RunUntilIdle();
        EXPECT_EQ(paths, std::vector<std::string>{c.loaded}) << c.requested;
    }
    EXPECT_TRUE(log.Contains("LoadScene: A"));
    // A name that starts with "Assets/" is never rewritten, so a half-written path stays wrong.
    EXPECT_FALSE(queue().IsSceneLoadedOrLoading("Assets/A"));
}

TEST_F(FlowTest, LoadsRunOneAfterTheOtherEachAfterItsOwnBeforeExecute) {
    queue().LoadScene("A", LoadSceneMode::Additive);
    queue().LoadSceneAsync("B", LoadSceneMode::Additive);
    queue().LoadScene("C", LoadSceneMode::Additive);
    // Only the first has reached the scene manager.
    EXPECT_EQ(OpenScenes(), std::vector<std::string>{"A"});
    log.Clear();
    queue().LogScenesInQueue();
    // The running load is listed as Current and left out of the count, so three requests give a
    // count of 2.
    EXPECT_EQ(log.Texts(LogLevel::Info),
              (std::vector<std::string>{"LogScenesInQueue...", "Current=+ " + kA, "_loadQueue.Count=2",
                                        "+ " + kB, "+ " + kC}));
    RunUntilIdle();
    // Each "before" comes directly ahead of its own load; three in a row at the front would mean
    // the hook ran at request time.
    EXPECT_EQ(events, (std::vector<std::string>{"before", "loaded A additive", "before", "loaded B additive",
                                                "before", "loaded C additive"}));
}

TEST_F(FlowTest, ALoadCallbackRunsWhileItsActionIsCurrentSoItsRequestsQueueBehind) {
    std::vector<std::string> order;
    queue().LoadScene("A", LoadSceneMode::Additive, [&](const SceneHandle&) {
        order.push_back("A loaded");
        // The load of A is still the current action inside its own callback, so the request for B
        // has to wait. LoadScene therefore returns first, and "B requested" is recorded ahead of
        // "B loaded".
        EXPECT_FALSE(queue().m_queueIsEmpty());
        queue().LoadScene("B", LoadSceneMode::Additive,
                          [&](const SceneHandle&) { order.push_back("B loaded"); });
        order.push_back("B requested");
    });
    RunUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"A loaded", "B requested", "B loaded"}));
    EXPECT_EQ(Count("before"), 2);
}

TEST_F(FlowTest, RequestsAreRefusedWhileAnActionRunsWithTheFlagSet) {
    Open(kA);
    struct Case {
        const char* name;
        std::function<void(SceneQueue&, CancelCallback)> request;
        std::optional<std::string> text;  // the cancellation text, if the request writes one
    };
    // Taken while A is open. A stays open through all the cases, so this handle remains usable in
    // each of them.
    const SceneHandle a = manager.GetSceneByPath(kA);
    const std::vector<Case> cases = {
        {"LoadScene",
         [](SceneQueue& q, CancelCallback c) { q.LoadScene("C", LoadSceneMode::Additive, {}, c); },
         "LoadScene canceled: " + kC},
        {"LoadSceneAsync",
         [](SceneQueue& q, CancelCallback c) { q.LoadSceneAsync("C", LoadSceneMode::Additive, {}, c); },
         "LoadSceneAsync canceled: C"},
        {"LoadMultipleScenes",
         [](SceneQueue& q, CancelCallback c) { q.LoadMultipleScenes({"C"}, LoadSceneMode::Additive, {}, c); },
         "LoadMultipleScenes canceled"},
        {"LoadMultipleScenesAsync",
         [](SceneQueue& q, CancelCallback c) {
             q.LoadMultipleScenesAsync({"C"}, LoadSceneMode::Additive, {}, {}, true, c);
         },
         std::nullopt},
        {"UnloadSceneAsync(path)",
         [](SceneQueue& q, CancelCallback c) { q.UnloadSceneAsync(kA, {}, true, c); },
         "UnloadSceneAsync canceled: " + kA},
        {"UnloadSceneAsync(scene)", [a](SceneQueue& q, CancelCallback c) { q.UnloadSceneAsync(a, {}, c); },
         "UnloadSceneAsync canceled: A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag refuses requests only while an action is in progress, so a load must be running
        // before the flag is set.
        queue().LoadScene("B", LoadSceneMode::Additive);
        queue().m_disableLoadUnloadOnce = true;
        EXPECT_TRUE(queue().IsDisabledLoadOrUnload());
        log.Clear();
        int canceled = 0;
        c.request(queue(), [&] { ++canceled; });
        // The count is checked before any frame runs: a refused request calls its cancel callback
        // before it returns.
        EXPECT_EQ(canceled, 1);
        EXPECT_EQ(log.Count(LogLevel::Info, "canceled"), c.text ? 1 : 0);
        if (c.text) {
            EXPECT_TRUE(log.Contains(*c.text));
        }
        // A refusal does not use the flag up; it keeps refusing until a request or a query finds
        // the queue idle.
        EXPECT_TRUE(queue().m_disableLoadUnloadOnce);
        // The "before" of the load of B was recorded when that load started. Clearing it leaves
        // just what happens after the refusal.
        events.clear();
        RunUntilIdle();
        // Only the running load of B went on; nothing was queued.
        EXPECT_EQ(events, (std::vector<std::string>{"loaded B additive"}));
        EXPECT_EQ(OpenScenes(), (std::vector<std::string>{"A", "B"}));
        // The first request that finds the queue idle clears the flag and goes ahead.
        queue().UnloadSceneAsync(kB, {}, false);
        EXPECT_FALSE(queue().m_disableLoadUnloadOnce);
        RunUntilIdle();
        EXPECT_EQ(OpenScenes(), std::vector<std::string>{"A"});
    }
}

TEST_F(FlowTest, IsDisabledLoadOrUnloadClearsAStaleFlagWhenIdle) {
    queue().m_disableLoadUnloadOnce = true;
    // The query has a side effect: with no action running it resets the flag itself, so a flag set
    // too late cannot block a later request.
    EXPECT_FALSE(queue().IsDisabledLoadOrUnload());
    EXPECT_FALSE(queue().m_disableLoadUnloadOnce);
}

TEST_F(FlowTest, MultipleScenesLoadFirstInTheModeAndTheRestAdditivelyWithOneCallback) {
    using Request = std::function<void(SceneQueue&, const std::vector<std::string>&, ScenesCallback)>;
    struct Case {
        const char* name;
        Request request;
        const char* emptyWarning;
    };
    const std::vector<Case> cases = {
        {"LoadMultipleScenes",
         [](SceneQueue& q, const std::vector<std::string>& names, ScenesCallback done) {
             q.LoadMultipleScenes(names, LoadSceneMode::Single, std::move(done));
         },
         "LoadMultipleScenes: sceneNames.Length == 0"},
        {"LoadMultipleScenesAsync",
         [](SceneQueue& q, const std::vector<std::string>& names, ScenesCallback done) {
             q.LoadMultipleScenesAsync(names, LoadSceneMode::Single, std::move(done));
         },
         "LoadMultipleScenesAsync: sceneNames.Length == 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        std::vector<std::vector<std::string>> calls;
        // Stores one list of names per call, so the result shows both how often the callback ran
        // and which scenes it was given.
        const ScenesCallback record = [&](const std::vector<SceneHandle>& scenes) {
            std::vector<std::string> names;
            for (const SceneHandle& scene : scenes) {
                names.push_back(scene.name());
            }
            calls.push_back(names);
        };
        // Short names and a full path are mixed on purpose: both forms are accepted in one list.
        // The first scene loads in Single mode, which in the second pass also closes the scenes
        // left by the first.
        c.request(queue(), {"A", "B", kC}, record);
        RunUntilIdle();
        EXPECT_EQ(calls, (std::vector<std::vector<std::string>>{{"A", "B", "C"}}));
        std::vector<std::string> loads;
        // Keeps the load events and drops the "before" entries, so this test does not depend on
        // how many of those a group of scenes produces.
        std::copy_if(events.begin(), events.end(), std::back_inserter(loads),
                     [](const std::string& e) { return e.starts_with("loaded"); });
        EXPECT_EQ(loads,
                  (std::vector<std::string>{"loaded A single", "loaded B additive", "loaded C additive"}));

        calls.clear();
        log.Clear();
        c.request(queue(), {}, record);
        // The inner braces stand for one call with no scenes, which differs from no call at all.
        // It is checked without running a frame, so an empty request answers at once and queues
        // nothing.
        EXPECT_EQ(calls, (std::vector<std::vector<std::string>>{{}}));
        EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{c.emptyWarning});
        EXPECT_TRUE(queue().m_queueIsEmpty());
    }
}

TEST_F(FlowTest, ClearQueueCancelsTheRunningActionFirstThenTheWaitingOnesInOrder) {
    std::vector<std::string> calls;
    const auto loaded = [&](const SceneHandle& scene) { calls.push_back("loaded " + scene.name()); };
    queue().LoadScene("A", LoadSceneMode::Additive, loaded, [&] { calls.push_back("canceled A"); });
    queue().LoadScene("B", LoadSceneMode::Additive, loaded, [&] { calls.push_back("canceled B"); });
    // Accepted although A is still opening, because the manager already lists A by then.
    queue().UnloadSceneAsync(kA, {}, true, [&] { calls.push_back("canceled unload A"); });
    int cleared = 0;
    queue().m_onClear.Subscribe({&cleared, [](int* count) { ++*count; }});

    queue().ClearQueue();
    // No frame has run since ClearQueue, so all the cancel callbacks are called inside it: the
    // running load first, then the waiting actions in request order, whether they load or unload.
    EXPECT_EQ(calls, (std::vector<std::string>{"canceled A", "canceled B", "canceled unload A"}));
    EXPECT_EQ(cleared, 1);
    EXPECT_TRUE(queue().m_queueIsEmpty());
    EXPECT_TRUE(log.Contains("Clearing queue"));

    // The manager finishes the load it had begun; the queue no longer waits for it.
    Frames(3);
    EXPECT_EQ(OpenScenes(), std::vector<std::string>{"A"});
    // Still the three cancellations: A does open in the manager, but its loaded callback is not
    // called after the cancel callback has been.
    EXPECT_EQ(calls.size(), 3u);
    Open(kC);
    EXPECT_EQ(OpenScenes(), (std::vector<std::string>{"A", "C"}));
}

TEST_F(FlowTest, ARequestFromACancelCallbackIsReportedAndRunsAfterTheClearing) {
    queue().LoadScene("A", LoadSceneMode::Additive, {},
                      [this] { queue().LoadScene("B", LoadSceneMode::Additive); });
    queue().ClearQueue();
    // The error only reports the request; it does not refuse it. B loads afterwards, next to A,
    // whose load the manager had already begun.
    EXPECT_EQ(log.Count(LogLevel::Error, "Error: _clearing is true"), 1);
    RunUntilIdle();
    EXPECT_EQ(OpenScenes(), (std::vector<std::string>{"A", "B"}));
}

TEST_F(FlowTest, IsUnloadableCountsOpenScenesAndTheWaitingActions) {
    Open(kA);
    queue().LoadScene("B", LoadSceneMode::Additive);  // running: not counted
    EXPECT_TRUE(queue().IsUnloadable(kA));
    EXPECT_TRUE(queue().IsUnloadable(kB));  // already in the scene list while it opens
    queue().UnloadSceneAsync(kA);
    // A is open once and one waiting unload already claims it, so nothing is left for a second
    // unload.
    EXPECT_FALSE(queue().IsUnloadable(kA));
    queue().UnloadSceneAsync(kA);
    // The second unload is dropped here, so a single unload of A stays in the queue.
    EXPECT_EQ(log.Count(LogLevel::Error, "Scene is not unloadable"), 1);
    queue().LoadScene("A", LoadSceneMode::Additive);
    // The waiting load makes up for the waiting unload: one open scene, less one unload, plus one
    // load leaves one to unload.
    EXPECT_TRUE(queue().IsUnloadable(kA));
    EXPECT_FALSE(queue().IsUnloadable(kC));
    RunUntilIdle();
    // A comes after B because it was closed and then opened again once B was loaded.
    EXPECT_EQ(OpenScenes(), (std::vector<std::string>{"B", "A"}));
}

TEST_F(FlowTest, UnloadOfASceneThatIsNotOpenIsDroppedWithoutCallbacks) {
    int calls = 0;
    // The path is well formed but its scene is not open. The request is dropped with one error,
    // and neither the unloaded nor the canceled callback runs, so a caller must not wait for
    // either.
    queue().UnloadSceneAsync(
        kC, [&](const SceneHandle&) { ++calls; }, true, [&] { ++calls; });
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"Error: Scene is not unloadable"});
    // Unlike loads, unloads do not turn a short name into a path, so "C" fails the path check
    // before the open scenes matter.
    queue().UnloadSceneAsync(
        "C", [&](const SceneHandle&) { ++calls; }, true, [&] { ++calls; });
    EXPECT_EQ(log.Count(LogLevel::Error, "Error: !IsValidScenePath(scenePath)"), 1);
    EXPECT_EQ(Count("before"), 0);
    RunUntilIdle();
    EXPECT_EQ(calls, 0);
}

TEST_F(FlowTest, UnloadsByPathAndByHandleEndTheirSceneAndHandItBack) {
    for (bool byHandle : {false, true}) {
        SCOPED_TRACE(byHandle ? "by handle" : "by path");
        Open(kA);
        Open(kB);
        std::vector<SceneHandle> unloaded;
        const auto done = [&](const SceneHandle& scene) { unloaded.push_back(scene); };
        // Fetched before the unload so that the handle passed to the callback can be compared with
        // it afterwards.
        const SceneHandle a = manager.GetSceneByPath(kA);
        if (byHandle) {
            queue().UnloadSceneAsync(a, done);
        } else {
            queue().UnloadSceneAsync(kA, done);
        }
        // Waits behind the unload and shows that the queue goes on to the next action once the
        // scene has ended.
        queue().LoadScene("C", LoadSceneMode::Additive);
        RunUntilIdle();
        ASSERT_EQ(unloaded.size(), 1u);
        // Handles still compare equal after their scene has gone, so a callback can tell which
        // scene ended even though the handle is no longer valid.
        EXPECT_TRUE(unloaded[0] == a);
        EXPECT_FALSE(unloaded[0].IsValid());
        EXPECT_TRUE(log.Contains("StartUnloadingScene: " + std::string(byHandle ? "A" : kA)));
        EXPECT_EQ(OpenScenes(), (std::vector<std::string>{"B", "C"}));
        // Closes C, and the unload that follows closes the last open scene, so the second pass
        // starts with nothing open, as the first did.
        queue().LoadScene("B", LoadSceneMode::Single);
        RunUntilIdle();
        queue().UnloadSceneAsync(kB);
        RunUntilIdle();
        ASSERT_TRUE(OpenScenes().empty());
    }
}

TEST_F(FlowTest, AnUnloadWhoseSceneWentAwayMeanwhileCompletesAtOnceWithTheInvalidHandle) {
    struct Case {
        bool byHandle;
        std::string error;
    };
    const std::vector<Case> cases = {
        {false, "Error: Scene to unload is invalid; path: '" + kA + "'"},
        {true, "Error: Scene to unload is invalid; name: 'A'; path: '" + kA +
                   "'; isLoaded: False; unloadSceneName:'A'"},
    };
    for (const Case& c : cases) {
        Open(kA);
        // The single load replaces A before the unload's turn comes.
        queue().LoadScene("B", LoadSceneMode::Single);
        std::vector<SceneHandle> unloaded;
        const auto done = [&](const SceneHandle& scene) { unloaded.push_back(scene); };
        if (c.byHandle) {
            // The handle is resolved while A is still open, so the request is accepted. A is
            // missing only when the action gets its turn behind the load of B.
            queue().UnloadSceneAsync(manager.GetSceneByPath(kA), done);
        } else {
            queue().UnloadSceneAsync(kA, done);
        }
        // Drops the texts written while requesting, so the error compared below must come from
        // running the unload.
        log.Clear();
        RunUntilIdle();
        EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{c.error});
        // A missing scene counts as an unload that is done: the callback runs once, with an
        // invalid handle, and the queue is not held up.
        ASSERT_EQ(unloaded.size(), 1u);
        EXPECT_FALSE(unloaded[0].IsValid());
        EXPECT_EQ(OpenScenes(), std::vector<std::string>{"B"});
    }
}

TEST_F(FlowTest, AStaleHandleIsReportedQueuedAndLeavesTheReopenedSceneAlone) {
    Open(kA);
    const SceneHandle stale = manager.GetSceneByPath(kA);
    queue().UnloadSceneAsync(kA);
    RunUntilIdle();
    // The reopened scene has the same path as the stale handle but is a different scene. An unload
    // that went by path alone would close the wrong one.
    Open(kA);
    log.Clear();
    int unloaded = 0;
    queue().UnloadSceneAsync(stale, [&](const SceneHandle& scene) {
        ++unloaded;
        // The callback gets back the handle that was passed in, not one for the reopened scene.
        EXPECT_TRUE(scene == stale);
    });
    RunUntilIdle();
    EXPECT_TRUE(log.Contains("UnloadSceneAsync: name=A; isLoaded=False; isValid=False"));
    // Two errors are expected: one when the request is made, and one when the queued action starts
    // and finds no scene to end.
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{"Error: Scene is not valid: name=A; path=" + kA,
                                        "Error: Scene to unload is invalid; name: 'A'; path: '" + kA +
                                            "'; isLoaded: False; unloadSceneName:'A'"}));
    EXPECT_EQ(unloaded, 1);
    EXPECT_EQ(OpenScenes(), std::vector<std::string>{"A"});
}

TEST_F(FlowTest, AnUnregisteredSceneIsCanceledAndTheQueueMovesOn) {
    int canceled = 0;
    queue().LoadScene("Missing", LoadSceneMode::Additive, {}, [&] { ++canceled; });
    queue().LoadScene("A", LoadSceneMode::Additive);
    // Checked before any frame: an unregistered path is found out as soon as the load starts, and
    // its cancel callback has already run.
    EXPECT_EQ(canceled, 1);
    EXPECT_TRUE(log.Contains("Scene to load is not registered: 'Assets/Missing.orvane'"));
    RunUntilIdle();
    EXPECT_EQ(OpenScenes(), std::vector<std::string>{"A"});
}

TEST_F(FlowTest, ASceneThatFailsToBuildIsCanceledAndTheQueueMovesOn) {
    manager.RegisterScene("Assets/Broken.orvane", [](engine::Scene& scene) {
        // Creates an object before throwing, so the scene is half built when it fails. It must not
        // stay among the open scenes.
        scene.CreateObject("Half");
        throw std::runtime_error("a bad field");
    });
    int canceled = 0;
    int loaded = 0;
    queue().LoadScene(
        "Broken", LoadSceneMode::Additive, [&](const SceneHandle&) { ++loaded; }, [&] { ++canceled; });
    queue().LoadScene("A", LoadSceneMode::Additive);
    RunUntilIdle();
    // Exactly one of the two callbacks runs for a load: a failed build cancels it and does not
    // report it as loaded.
    EXPECT_EQ(canceled, 1);
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(log.Count(LogLevel::Error, "Scene 'Assets/Broken.orvane' failed to build: a bad field"), 1);
    EXPECT_EQ(OpenScenes(), std::vector<std::string>{"A"});
}

TEST_F(FlowTest, ExtraBindingsReachOnlyTheSceneOfTheirLoad) {
    struct Lanes {
        int count = 0;
    };
    Lanes lanes{5};
    std::vector<Lanes*> found;
    const auto look = [&](const SceneHandle& scene) {
        // Runs in the loaded callback, when the scene's container already exists and holds the
        // bindings that came with its load.
        found.push_back(manager.GetSceneContainer(scene)->TryResolve<Lanes>());
    };
    // Binds the local object itself, as the comparison with its address shows, so lanes has to
    // outlive the scene's use of it.
    queue().LoadScene("A", LoadSceneMode::Additive, look, {},
                      [&](engine::di::Container& container) { container.Bind<Lanes>().FromInstance(lanes); });
    queue().LoadScene("B", LoadSceneMode::Additive, look);
    RunUntilIdle();
    // B, loaded without extra bindings, resolves to null although A is still open, so the binding
    // does not spread between scenes. The error count after it shows that a failed TryResolve is
    // not logged as an error.
    EXPECT_EQ(found, (std::vector<Lanes*>{&lanes, nullptr}));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(FlowTest, QueriesFollowTheRunningAction) {
    EXPECT_TRUE(queue().m_queueIsEmpty());
    EXPECT_FALSE(queue().IsLoadingSingleMode());
    queue().LoadScene("A", LoadSceneMode::Single);
    queue().LoadScene("B", LoadSceneMode::Additive);
    EXPECT_TRUE(queue().IsLoadingSingleMode());
    EXPECT_TRUE(queue().IsSceneLoadedOrLoading(kA));
    EXPECT_TRUE(queue().IsSceneLoadedOrLoading(kB));  // waiting
    EXPECT_FALSE(queue().IsSceneLoadedOrLoading(kC));
    // One frame is enough for A to finish and for B to become the running action.
    Frames(1);
    EXPECT_FALSE(queue().IsLoadingSingleMode());  // B, additive, runs now
    RunUntilIdle();
    EXPECT_TRUE(queue().IsSceneLoadedOrLoading(kA));  // open
    queue().UnloadSceneAsync(kA);
    // A running unload is no single-mode load, yet it keeps the queue from being empty.
    EXPECT_FALSE(queue().IsLoadingSingleMode());
    EXPECT_FALSE(queue().m_queueIsEmpty());
}

TEST_F(FlowTest, ThePersistentSceneIsTheSameOnEveryCallAndSurvivesLoads) {
    const SceneHandle first = SceneQueue::GetPersistentScene(manager);
    EXPECT_TRUE(first.isPersistent());
    Open(kA);
    queue().LoadScene("B", LoadSceneMode::Single);
    RunUntilIdle();
    EXPECT_TRUE(SceneQueue::GetPersistentScene(manager) == first);
    EXPECT_TRUE(first.IsValid());
    // Getting the persistent scene must not leave an object named "tmp" behind in it.
    EXPECT_EQ(engine.persistentScene().Find("tmp"), nullptr);
}

}  // namespace
}  // namespace game::test
