#pragma once

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "apps/dragrace/DesktopApp.h"
#include "content/scenes/RaceScreens.h"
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

namespace dragrace::testing {

// The desktop game on SDL's offscreen driver in a window of options.size (640 x 360 unless a test
// sets another before Open), with SDL's events made as the player makes them.
class DesktopAppTest : public ::testing::Test {
protected:
    using RaceState = game::DragRaceManager::RaceState;

    DesktopAppTest() {
        engine::ResetDevice();
        options.store = dir.path() / "prefs.sqlite";
        options.size = WindowSize{640, 360};
        options.seed = 7;
        // Silent on a machine with speakers; the sound tests record their own runs.
        options.noSound = true;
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
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(app->Tick());
        }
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
    // A left button event at a point of the window (origin top left, as SDL gives it).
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
    void PressKey(SDL_Keycode key) {
        TickWith(Key(SDL_KEYDOWN, key));
        TickWith(Key(SDL_KEYUP, key));
    }
    int windowWidth() const { return options.size ? options.size->width : 640; }
    int windowHeight() const { return options.size ? options.size->height : 360; }
    // A point of the window (origin top left) where the UI's topmost element is `element` or one of
    // its children, found by raycasting the drawable's pixels (origin bottom left).
    std::optional<std::pair<int, int>> WindowPointOn(const engine::SceneObject& element) {
        const engine::Vector2 drawable = app->platform().drawableSize();
        const float w = static_cast<float>(windowWidth()), h = static_cast<float>(windowHeight());
        for (float y = 2.0f; y < drawable.y; y += 8.0f) {
            for (float x = 2.0f; x < drawable.x; x += 8.0f) {
                const engine::Graphic* hit = app->ui().Raycast({x, y});
                for (const engine::Transform* node = hit ? &hit->transform() : nullptr; node != nullptr;
                     node = node->parent()) {
                    if (&node->gameObject() == &element) {
                        return std::pair{static_cast<int>(x * w / drawable.x),
                                         static_cast<int>((drawable.y - y) * h / drawable.y)};
                    }
                }
            }
        }
        return std::nullopt;
    }
    const content::RaceScreens& screens() {
        const auto* found = content::FindRaceScreens(app->session().race().scene);
        if (found == nullptr) {
            throw std::logic_error("no race screens");
        }
        return *found;
    }
    // Clicks the named button with the mouse where the player sees it; fails when no pixel shows it.
    void Click(std::string_view button) {
        engine::Button* target = screens().FindButton(button);
        ASSERT_NE(target, nullptr) << button;
        const auto at = WindowPointOn(target->gameObject());
        ASSERT_TRUE(at) << button << " is nowhere on the screen";
        TickWith(Mouse(SDL_MOUSEBUTTONDOWN, at->first, at->second));
        TickWith(Mouse(SDL_MOUSEBUTTONUP, at->first, at->second));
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

}  // namespace dragrace::testing
