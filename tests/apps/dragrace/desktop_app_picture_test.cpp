// The desktop game on SDL's offscreen driver: SDL's events as the player makes them, the pause a lost
// focus means, timed screenshots, the exit time and the remembered window.
#include "apps/dragrace/DesktopApp.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <functional>
#include <optional>

#include "content/scenes/RaceScreens.h"
#include "engine/backend/sdl/PngFile.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/log/Log.h"
#include "engine/prefs/DevicePreferences.h"
#include "engine/scene/Engine.h"
#include "engine/services/Device.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/race/CarEngine.h"
#include "game/race/DragRaceManager.h"
#include "game/race/RaceCarInfo.h"
#include "host/play/PlaySession.h"
#include "tests/support/TempDir.h"

namespace dragrace {
namespace {

using RaceState = game::DragRaceManager::RaceState;

class DesktopAppTest : public ::testing::Test {
protected:
    DesktopAppTest() {
        engine::ResetDevice();
        options.store = dir.path() / "prefs.sqlite";
        options.size = WindowSize{640, 360};
        options.seed = 7;
    }
    ~DesktopAppTest() override {
        app.reset();
        engine::SetDevicePreferencesPath({});
    }
    void Open() {
        app = std::make_unique<DesktopApp>(options);
        ASSERT_TRUE(app->fixedFrames()) << "the offscreen driver steps 1/60 s a frame";
        ASSERT_TRUE(TickUntil([&] { return app->session().race().manager != nullptr; }, 600));
    }
    bool TickUntil(const std::function<bool()>& done, int maxTicks) {
        for (int i = 0; i < maxTicks && !done(); ++i) {
            EXPECT_TRUE(app->Tick());
        }
        return done();
    }
    void TickWith(SDL_Event event) {
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        ASSERT_TRUE(app->Tick());
    }
    static SDL_Event Window(SDL_WindowEventID what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(what);
        return event;
    }
    // A left button event at a point of the 640 x 360 window (origin top left, as SDL gives it).
    static SDL_Event Mouse(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = x;
        event.button.y = y;
        return event;
    }
    static SDL_Event Finger(Uint32 type, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = 4;
        event.tfinger.x = x;
        event.tfinger.y = y;
        return event;
    }
    static SDL_Event Key(Uint32 type, SDL_Keycode key) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = key;
        return event;
    }
    // A point of the 640 x 360 window (origin top left) where the UI's topmost element is `element`
    // or one of its children, found by raycasting the drawable's pixels (origin bottom left).
    std::optional<std::pair<int, int>> WindowPointOn(const engine::SceneObject& element) {
        const engine::Vector2 drawable = app->platform().drawableSize();
        for (float y = 2.0f; y < drawable.y; y += 8.0f) {
            for (float x = 2.0f; x < drawable.x; x += 8.0f) {
                const engine::Graphic* hit = app->ui().Raycast({x, y});
                for (const engine::Transform* node = hit ? &hit->transform() : nullptr; node != nullptr;
                     node = node->parent()) {
                    if (&node->gameObject() == &element) {
                        return std::pair{static_cast<int>(x * 640.0f / drawable.x),
                                         static_cast<int>((drawable.y - y) * 360.0f / drawable.y)};
                    }
                }
            }
        }
        return std::nullopt;
    }
    game::DragRaceManager& manager() { return *app->session().race().manager; }
    game::CarEngine& playerEngine() {
        for (game::RaceCarInfo* car : manager().m_raceCars()) {
            if (car->m_isPlayer) {
                return *car->m_carEngine;
            }
        }
        throw std::logic_error("no player's car");
    }

    engine::CaptureLogSink log;
    engine::testing::TempDir dir;
    AppOptions options;
    std::unique_ptr<DesktopApp> app;
};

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
