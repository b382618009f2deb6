/*
 * Drives a loading screen through its fades, one fixed engine step at a time, and checks its
 * state, visibility, label alpha and completion callbacks. The fixture builds the screen from its
 * template in a live engine and counts each completion signal, so a test can tell a finished fade
 * from an interrupted one. Show or Hide only starts a fade; stepping the engine moves it on. The
 * last test needs no engine: it feeds the template builder broken data and checks the error.
 */
#include "content/flow/LoadingScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/log/Log.h"
#include "engine/resources/AssetError.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Engine.h"
#include "engine/scene/MainLoop.h"
#include "game/core/SceneSingletons.h"
#include "tests/support/TempDir.h"

namespace content {
namespace {

using game::ShowState;

// The shipped template, built in the persistent scene as the queue's loadable singleton makes it.
class LoadingScreenTest : public ::testing::Test {
protected:
    LoadingScreenTest() {
        screen = engine::Instantiate(MakeLoadingScreenTemplate(), engine.persistentScene())
                     .GetComponent<LoadingScreen>();
        screen->m_onShowComplete.Subscribe({this, [](LoadingScreenTest* self) { ++self->shown; }});
        screen->m_onHideComplete.Subscribe({this, [](LoadingScreenTest* self) { ++self->hidden; }});
    }
    // Steps until the state leaves `moving`; returns the frames it took and checks the visibility
    // moved one way only.
    int RunWhile(ShowState moving, int maxFrames = 120) {
        // The frame cap ends the loop if a fade never finishes; the caller's check of the state
        // afterwards then fails instead of the test hanging.
        int frames = 0;
        float last = screen->m_visibility();
        while (screen->m_showState() == moving && frames < maxFrames) {
            engine.Step(engine::kHeadlessFrameDuration);
            const float now = screen->m_visibility();
            // Equal values pass, so a step that leaves the visibility unchanged is accepted.
            EXPECT_TRUE(moving == ShowState::Showing ? now >= last : now <= last);
            last = now;
            ++frames;
        }
        return frames;
    }
    float LabelAlpha() const { return screen->m_label->color().a; }

    // Declared ahead of the engine, so it is constructed first and destroyed last.
    engine::CaptureLogSink log;
    engine::Engine engine;
    game::SceneSingletons::EngineScope scope{engine};
    LoadingScreen* screen = nullptr;
    int shown = 0;
    int hidden = 0;
};

TEST_F(LoadingScreenTest, FadesInWhileShowingAndOutWhileHidingInRealTime) {
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->gameObject().activeSelf());  // starts hidden
    EXPECT_EQ(screen->m_showState(), ShowState::None);
    EXPECT_EQ(screen->m_label->text(), "Loading...");

    engine.time().timeScale(0.0f);  // a paused game still sees its loading screen move
    screen->Show();
    EXPECT_TRUE(screen->gameObject().activeSelf());
    EXPECT_EQ(screen->m_showState(), ShowState::Showing);
    EXPECT_EQ(shown, 0);
    const int showFrames = RunWhile(ShowState::Showing);
    // Rounded up because a partly used frame still takes a whole step: a fade of 2.5 frames
    // expects 3, and 2 to 4 pass.
    EXPECT_NEAR(showFrames, std::ceil(screen->m_showSeconds / engine::kHeadlessFrameDuration), 1);
    EXPECT_EQ(screen->m_showState(), ShowState::Showed);
    EXPECT_EQ(shown, 1);
    EXPECT_FLOAT_EQ(LabelAlpha(), 1.0f);

    screen->Hide();
    EXPECT_EQ(screen->m_showState(), ShowState::Hiding);
    const int hideFrames = RunWhile(ShowState::Hiding);
    EXPECT_NEAR(hideFrames, std::ceil(screen->m_hideSeconds / engine::kHeadlessFrameDuration), 1);
    EXPECT_EQ(screen->m_showState(), ShowState::None);
    EXPECT_EQ(hidden, 1);
    EXPECT_FLOAT_EQ(LabelAlpha(), 0.0f);
    EXPECT_FALSE(screen->gameObject().activeSelf());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(LoadingScreenTest, TurnsBackFromWhereItIsAndHidesAtOnceWhenAlreadyDown) {
    screen->Show();
    engine::RunHeadless(engine, 5);
    const float midway = screen->m_visibility();
    // Both bounds are strict: if five frames did not land inside the fade, there would be no
    // turn-back to test.
    ASSERT_GT(midway, 0.0f);
    ASSERT_LT(midway, 1.0f);
    screen->Hide();
    EXPECT_EQ(shown, 0);  // never arrived
    engine.Step(engine::kHeadlessFrameDuration);
    EXPECT_LT(screen->m_visibility(), midway);
    RunWhile(ShowState::Hiding);
    EXPECT_EQ(hidden, 1);

    screen->Hide();  // as the queue's manual hide does whatever the state
    // No step runs after this Hide, so the second completion must come from within the call
    // itself.
    EXPECT_EQ(screen->m_showState(), ShowState::None);
    EXPECT_EQ(hidden, 2);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST(LoadingScreenTemplate, ANegativeFadeTimeNamesTheField) {
    engine::testing::TempDir dir;
    // The show time is valid, so the error can only be about the hide time.
    engine::testing::WriteBytes(dir / "Flow/Broken.json", R"({"m_showSeconds": 0.2, "m_hideSeconds": -1})");
    engine::Resources::SetDataFolder(dir.path());
    try {
        MakeLoadingScreenTemplate("Flow/Broken");
        ADD_FAILURE() << "a negative fade time was accepted";
    } catch (const engine::AssetError& e) {
        EXPECT_EQ(e.field(), "m_hideSeconds");
    }
    EXPECT_THROW(MakeLoadingScreenTemplate("Flow/Missing"), engine::AssetError);
    // The folder is set through a static call and would otherwise stay set for later tests.
    engine::Resources::SetDataFolder({});
}

}  // namespace
}  // namespace content
