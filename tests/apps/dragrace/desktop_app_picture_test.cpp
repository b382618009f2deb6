// The desktop game on SDL's offscreen driver: SDL's events as the player makes them, the pause a lost
// focus means, timed screenshots, the exit time and the remembered window.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "content/scenes/RaceScreens.h"
#include "engine/backend/sdl/PngFile.h"
#include "engine/prefs/DevicePreferences.h"
#include "tests/apps/dragrace/DesktopAppFixture.h"

namespace dragrace {
namespace {

using testing::DesktopAppTest;

TEST_F(DesktopAppTest, TheMouseAFingerTheKeysAndAControllerWorkTheScreensAndTheCarsControl) {
    Open();
    EXPECT_EQ(manager().m_raceState.m_curState(), RaceState::None);
    const auto* screens = app->session().race().scene->FindObjectOfType<content::RaceScreens>(true);
    ASSERT_NE(screens, nullptr);
    // A click on the main menu's start button starts the race.
    const auto start = WindowPointOn(screens->FindButton("StartButton")->gameObject());
    ASSERT_TRUE(start);
    TickWith(Mouse(SDL_MOUSEBUTTONDOWN, start->first, start->second));
    TickWith(Mouse(SDL_MOUSEBUTTONUP, start->first, start->second));
    ASSERT_EQ(manager().m_raceState.m_curState(), RaceState::Starting);
    ASSERT_TRUE(app->Tick());  // the HUD is laid out

    engine::SceneObject* control = screens->layouts()[2].Find("TransmissionButton");
    ASSERT_NE(control, nullptr);
    const auto hold = WindowPointOn(*control);
    ASSERT_TRUE(hold);
    TickWith(Mouse(SDL_MOUSEBUTTONDOWN, hold->first, hold->second));
    EXPECT_TRUE(playerEngine().m_gasPushed()) << "the mouse on the HUD's control";
    TickWith(Mouse(SDL_MOUSEBUTTONUP, hold->first, hold->second));
    EXPECT_FALSE(playerEngine().m_gasPushed());

    const engine::Vector2 drawable = app->platform().drawableSize();
    const float fx = static_cast<float>(hold->first) / 640.0f, fy = static_cast<float>(hold->second) / 360.0f;
    TickWith(Finger(SDL_FINGERDOWN, fx, fy));
    EXPECT_TRUE(playerEngine().m_gasPushed())
        << "a finger on it, at " << fx * drawable.x << ", " << fy * drawable.y;
    TickWith(Finger(SDL_FINGERUP, fx, fy));
    ASSERT_TRUE(app->Tick());
    EXPECT_FALSE(playerEngine().m_gasPushed());

    for (const SDL_Keycode key : {SDLK_SPACE, SDLK_UP}) {
        TickWith(Key(SDL_KEYDOWN, key));
        EXPECT_TRUE(playerEngine().m_gasPushed()) << SDL_GetKeyName(key);
        TickWith(Key(SDL_KEYUP, key));
        EXPECT_FALSE(playerEngine().m_gasPushed()) << SDL_GetKeyName(key);
    }

    // SDL hands controller events only to a window with the focus, which no offscreen window has.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_TRUE(app->Tick());  // the controller is opened when it is announced
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    SDL_GameControllerUpdate();
    ASSERT_TRUE(app->Tick());
    EXPECT_TRUE(playerEngine().m_gasPushed()) << "the controller's A";
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
    SDL_GameControllerUpdate();
    ASSERT_TRUE(app->Tick());
    EXPECT_FALSE(playerEngine().m_gasPushed());
    SDL_JoystickDetachVirtual(index);
}

TEST_F(DesktopAppTest, LosingTheFocusStepsNoFramesLeavesTheTimeScaleAndLetsGoOfTheControl) {
    Open();
    TickWith(Key(SDL_KEYDOWN, SDLK_SPACE));  // the main menu's start
    TickWith(Key(SDL_KEYUP, SDLK_SPACE));
    TickWith(Key(SDL_KEYDOWN, SDLK_SPACE));  // the HUD's control
    ASSERT_TRUE(playerEngine().m_gasPushed());
    // As the tutorial or the pause screen would have it.
    app->engine().time().timeScale(0.5f);
    for (const auto& [away, back] : {std::pair{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
                                     std::pair{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}}) {
        const int frames = app->engine().time().frameCount();
        const float gameTime = app->engine().time().time();
        TickWith(Window(away));
        for (int i = 0; i < 30; ++i) {
            ASSERT_TRUE(app->Tick());
        }
        EXPECT_TRUE(app->platform().paused());
        EXPECT_EQ(app->engine().time().frameCount(), frames) << "no frame is stepped in the background";
        EXPECT_EQ(app->engine().time().time(), gameTime);
        EXPECT_EQ(app->engine().time().timeScale(), 0.5f);
        TickWith(Window(back));
        EXPECT_FALSE(app->platform().paused());
        EXPECT_EQ(app->engine().time().frameCount(), frames + 1) << "frames run again on return";
        EXPECT_EQ(app->engine().time().timeScale(), 0.5f);
    }
    // The key was let go when the focus went, and the car's gas with it.
    EXPECT_FALSE(playerEngine().m_gasPushed());
}

TEST_F(DesktopAppTest, ScreenshotsAtTheirTimesAndTheExitTime) {
    options.screenshots = {{1.0, dir.path() / "second.png"}, {0.25, dir.path() / "garage.png"}};
    options.exitAfter = 1.2;
    Open();
    const int before = app->framesStepped();
    EXPECT_EQ(app->Run(), 0);
    // 1.2 s of frames of 1/60 s after the race scene was ready, give or take the frame that reached it.
    EXPECT_NEAR(app->framesStepped() - before, 72, 2);
    for (const char* name : {"garage.png", "second.png"}) {
        const engine::Bitmap shot = engine::LoadPng(dir.path() / name);
        EXPECT_EQ(shot.width, 640) << name;
        EXPECT_EQ(shot.height, 360) << name;
        // The sky is blue above, and the red car stands in the middle of the garage view.
        const engine::Color sky = shot.GetPixel(10, 5);
        EXPECT_GT(sky.b, sky.r + 0.15f) << name;
        int red = 0;
        for (int y = 150; y < 260; ++y) {
            for (int x = 200; x < 440; ++x) {
                const engine::Color c = shot.GetPixel(x, y);
                red += c.r > 0.45f && c.r > 2.0f * c.g && c.r > 2.0f * c.b ? 1 : 0;
            }
        }
        EXPECT_GT(red, 1000) << name << ": the car's red body";
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "Screenshot saved: "), 2);
}

TEST_F(DesktopAppTest, TheWindowOpensAsItWasLeftAndClosingFlushesTheStore) {
    options.size = WindowSize{700, 400};
    Open();
    app.reset();
    {
        engine::SetDevicePreferencesPath({});
        engine::PreferenceStore store(options.store);
        EXPECT_EQ(store.GetInt("Window#width"), 700);
        EXPECT_EQ(store.GetInt("Window#height"), 400);
        EXPECT_EQ(store.GetInt("Window#fullscreen", -1), 0);
    }
    options.size.reset();
    Open();
    EXPECT_EQ(app->platform().windowSize(), engine::Vector2(700.0f, 400.0f));
}

}  // namespace
}  // namespace dragrace
