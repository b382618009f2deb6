/*
 * Checks how the scene queue and the loading screen wait for each other. A stepped screen lets a
 * test hold the show or hide halfway and see what the queue does meanwhile; an instant one
 * completes both inside the queue's call. The count of "before" events tells when an action really
 * began, while the screen's own counters and state tell when it was asked to move. The last tests
 * cover where the screen comes from when the scenes contain none.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources/TemplateLibrary.h"
#include "engine/scene/Template.h"
#include "tests/game/flow/FlowFixture.h"

namespace game::test {
namespace {

using engine::LoadSceneMode;
using engine::LogLevel;

TEST_F(FlowTest, AnActionThatNeedsTheScreenWaitsUnlessTheScreenIsOnItsWayInOrUp) {
    struct Case {
        ShowState initial;
        bool runsAtOnce;
    };
    const std::vector<Case> cases = {
        {ShowState::None, false},
        {ShowState::Showing, true},
        {ShowState::Showed, true},
        {ShowState::Hiding, false},
    };
    SteppedScreen& screen = AddScreen<SteppedScreen>();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.initial));
        events.clear();
        screen.shows = screen.hides = 0;
        // Sets the state alone, without calling Show, so the counters reset above record just what
        // the queue asks for.
        screen.Force(c.initial);
        queue().LoadScene("A", LoadSceneMode::Single);
        EXPECT_EQ(Count("before"), c.runsAtOnce ? 1 : 0);
        // A screen on its way out counts as absent: with Hiding the queue calls Show again and
        // waits, just as with None.
        EXPECT_EQ(screen.shows, c.runsAtOnce ? 0 : 1);
        EXPECT_TRUE(queue().m_isLoadingScreenAcive());
        Frames(3);
        if (!c.runsAtOnce) {
            // Nothing moves until the screen is fully shown.
            EXPECT_EQ(Count("before"), 0);
            // Sets the state and fires the completion event that the queue waits for. The action
            // starts inside this call, with no frame in between.
            screen.ArriveShown();
            EXPECT_EQ(Count("before"), 1);
        }
        RunUntilIdle();
        EXPECT_EQ(Count("loaded A single"), 1);
        // Run dry: the screen is sent away whatever state it is in.
        EXPECT_EQ(screen.hides, 1);
        EXPECT_EQ(screen.m_showState(), ShowState::Hiding);
        // Finishes the hide, so the queue can report the screen as inactive before the next case
        // forces its own state.
        screen.ArriveHidden();
        EXPECT_FALSE(queue().m_isLoadingScreenAcive());
    }
}

TEST_F(FlowTest, TheScreenStaysUpWhileFurtherActionsRunAndNeverShowsForActionsThatDoNotAsk) {
    InstantScreen& screen = AddScreen<InstantScreen>();
    struct Recorder {
        InstantScreen* screen;
        std::vector<ShowState> states;
    } statesBefore{&screen, {}};
    // The callback has no captures, so the recorder is handed over with it. It samples the
    // screen's state at the moment each action starts.
    queue().m_onBeforeExecute.Subscribe(
        {&statesBefore, [](Recorder* r) { r->states.push_back(r->screen->m_showState()); }});
    // The final false asks for no loading screen. This action starts at once, which gives the
    // first recorded state, None.
    queue().LoadScene("A", LoadSceneMode::Additive, {}, {}, {}, false);
    EXPECT_EQ(screen.m_showState(), ShowState::None);
    queue().LoadScene("B", LoadSceneMode::Additive);
    queue().LoadScene("C", LoadSceneMode::Additive);
    Frames(1);
    // The base screen completes the whole handshake inside the queue's call.
    EXPECT_EQ(screen.m_showState(), ShowState::Showed);
    EXPECT_TRUE(screen.gameObject().activeSelf());
    RunUntilIdle();
    // B and C both ask for the screen, but it stays up between them, so one show serves both.
    EXPECT_EQ(screen.shows, 1);
    EXPECT_EQ(screen.m_showState(), ShowState::None);
    EXPECT_FALSE(screen.gameObject().activeSelf());
    EXPECT_EQ(statesBefore.states,
              (std::vector<ShowState>{ShowState::None, ShowState::Showed, ShowState::Showed}));
}

TEST_F(FlowTest, ManualHideKeepsTheScreenUpUntilAsked) {
    InstantScreen& screen = AddScreen<InstantScreen>();
    queue().m_manualHideLoadingScreen = true;
    queue().LoadScene("A", LoadSceneMode::Single);
    RunUntilIdle();
    EXPECT_EQ(screen.m_showState(), ShowState::Showed);
    queue().ManualHideLoadingScreen();
    // The flag lasts for one use: asking for the hide also clears it.
    EXPECT_FALSE(queue().m_manualHideLoadingScreen);
    EXPECT_EQ(screen.m_showState(), ShowState::None);
    EXPECT_FALSE(queue().m_isLoadingScreenAcive());
}

TEST_F(FlowTest, AShowCompletingWithNothingToRunHidesTheScreenAgain) {
    SteppedScreen& screen = AddScreen<SteppedScreen>();
    queue().LoadScene("A", LoadSceneMode::Single);
    // Drops the waiting action but does not turn the screen round, which leaves a show whose
    // completion has nothing to start.
    queue().ClearQueue();  // the screen is left on its way in
    EXPECT_EQ(screen.m_showState(), ShowState::Showing);
    screen.ArriveShown();
    // The queue's callback is still subscribed and finds no action to run.
    EXPECT_EQ(log.Count(LogLevel::Error, "Error: _current == null"), 1);
    // The screen must not stay up over an empty queue, so the queue sends it away despite the
    // error.
    EXPECT_EQ(screen.hides, 1);
}

TEST_F(FlowTest, DisabledAnimationsRunEveryActionWithoutTheScreen) {
    SteppedScreen& screen = AddScreen<SteppedScreen>();
    queue().DisableLoadAnimations();
    queue().LoadScene("A", LoadSceneMode::Single);
    EXPECT_EQ(Count("before"), 1);
    RunUntilIdle();
    // Both counters can just grow from zero, so a sum of zero means neither call was made.
    EXPECT_EQ(screen.shows + screen.hides, 0);
}

// The loading-screen template the queue falls back on, registered for one test.
class LoadingScreenTemplate {
public:
    // Ties the registration to the object's lifetime, so the template is removed even when an
    // assertion leaves the test early.
    LoadingScreenTemplate() {
        engine::TemplateLibrary::Register(
            "LoadingScreen",
            engine::Template{"LoadingScreen",
                             [](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
                                 engine::SceneObject& root = scene.CreateObject("LoadingScreen", parent);
                                 root.AddComponent<InstantScreen>();
                                 return root;
                             }});
    }
    ~LoadingScreenTemplate() { engine::TemplateLibrary::Unregister("LoadingScreen"); }
};

TEST_F(FlowTest, WithoutAScreenInTheScenesOneIsMadeFromTheTemplateAndOutlivesSceneLoads) {
    LoadingScreenTemplate registered;
    // The screen is made within this call, so it can be looked up before any frame has run.
    queue().LoadScene("A", LoadSceneMode::Single);
    auto* screen = engine.persistentScene().FindObjectOfType<InstantScreen>(true);
    ASSERT_NE(screen, nullptr);
    // The name carries the base class although the component is an InstantScreen, because the
    // single instance is kept for the base type.
    EXPECT_EQ(screen->gameObject().name(), "(singleton) game::LoadingScreenBase");
    RunUntilIdle();
    queue().LoadScene("B", LoadSceneMode::Single);
    RunUntilIdle();
    // The screen is hidden by now and its object inactive, so the search has to include inactive
    // objects. The same pointer means that the second load reused it.
    EXPECT_EQ(engine.persistentScene().FindObjectOfType<InstantScreen>(true), screen);
    EXPECT_EQ(screen->shows, 2);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(FlowTest, WithoutAnyScreenTheQueueWarnsOnceAndRunsWithoutOne) {
    queue().LoadScene("A", LoadSceneMode::Single);
    queue().LoadScene("B", LoadSceneMode::Additive);
    RunUntilIdle();
    // Two loads asked for the screen, yet there is one warning in the list.
    EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{"Can't load LoadingScreen asset"});
    EXPECT_EQ(OpenScenes(), (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(queue().m_isLoadingScreenAcive());
}

}  // namespace
}  // namespace game::test
