// Every screen of the desktop game as a player reaches it (the mouse on the buttons, the keys), drawn
// by the real renderer on SDL's offscreen driver and measured: the main menu over the garage, the
// settings, the garage at the gift box, the tutorial's lessons, the HUD in a race, the pause screen,
// the result screen and the advertisement. With DRAGRACE_SCREENS_DIR set the pictures are kept there
// as screens-NAME.png (the docs' pictures are made so); otherwise in a temporary folder.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/backend/sdl/PngFile.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/Engine.h"
#include "engine/services/Device.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/localization/Localizator.h"
#include "game/progress/GameSettings.h"
#include "game/ui/HUDView.h"
#include "game/ui/MainMenuView.h"
#include "game/ui/PauseMenuView.h"
#include "game/ui/SaveWarningView.h"
#include "game/ui/SettingsMenuView.h"
#include "tests/apps/dragrace/DesktopAppFixture.h"

namespace dragrace {
namespace {

using Phase = game::HUDView::TutorialPhase;

// A screen rect in window pixels, origin top left.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class ScreensTest : public testing::DesktopAppTest {
protected:
    ScreensTest() {
        options.size = WindowSize{1280, 720};
        if (const char* kept = std::getenv("DRAGRACE_SCREENS_DIR"); kept != nullptr && *kept != '\0') {
            pictures = kept;
            std::filesystem::create_directories(pictures);
        } else {
            pictures = dir.path();
        }
    }
    // A profile as a player who has played races and earned gold would have it.
    void StoreProfile(int games, int gold) {
        engine::PreferenceStore store(options.store);
        store.SetInt("GameSettings#gamesCount", games);
        store.SetInt("GameSettings#goldCount", gold);
        ASSERT_TRUE(store.Flush());
    }
    // Draws the next frame and returns it as saved.
    engine::Bitmap Shot(const std::string& name) {
        const std::filesystem::path file = pictures / ("screens-" + name + ".png");
        app->TakeScreenshot(file);
        EXPECT_TRUE(app->Tick());
        return engine::LoadPng(file);
    }
    // Where the named element of any of the screens' layouts is drawn.
    PixelRect RectOf(std::string_view name) {
        for (const engine::LoadedLayout& layout : screens().layouts()) {
            if (const auto* rect = layout.Find<engine::RectTransform>(name); rect != nullptr) {
                const float scale = layout.canvas->scaleFactor();
                const engine::Rect r = rect->canvasRect();
                const int h = windowHeight();
                return {static_cast<int>(r.xMin() * scale), h - static_cast<int>(r.yMax() * scale),
                        static_cast<int>(r.xMax() * scale), h - static_cast<int>(r.yMin() * scale)};
            }
        }
        ADD_FAILURE() << "no element " << name;
        return {};
    }
    // The share of the rect's pixels bright enough to read as a label's ink (white or gold) on the
    // dark and coloured boxes and the dimmed scene behind the screens.
    static float InkShare(const engine::Bitmap& shot, PixelRect r) {
        int ink = 0, all = 0;
        for (int y = std::max(r.y0, 0); y < std::min(r.y1, shot.height); ++y) {
            for (int x = std::max(r.x0, 0); x < std::min(r.x1, shot.width); ++x) {
                const engine::Color c = shot.GetPixel(x, y);
                ink += 0.299f * c.r + 0.587f * c.g + 0.114f * c.b > 0.75f ? 1 : 0;
                ++all;
            }
        }
        return all == 0 ? 0.0f : static_cast<float>(ink) / static_cast<float>(all);
    }
    static engine::Color Mean(const engine::Bitmap& shot, PixelRect r) {
        engine::Color sum{0, 0, 0, 0};
        int all = 0;
        for (int y = std::max(r.y0, 0); y < std::min(r.y1, shot.height); ++y) {
            for (int x = std::max(r.x0, 0); x < std::min(r.x1, shot.width); ++x) {
                const engine::Color c = shot.GetPixel(x, y);
                sum = engine::Color{sum.r + c.r, sum.g + c.g, sum.b + c.b, 1.0f};
                ++all;
            }
        }
        const float n = static_cast<float>(std::max(all, 1));
        return {sum.r / n, sum.g / n, sum.b / n, 1.0f};
    }
    static float Brightness(const engine::Bitmap& shot) {
        const engine::Color c = Mean(shot, {0, 0, shot.width, shot.height});
        return (c.r + c.g + c.b) / 3.0f;
    }
    // A label drawn legibly: bright ink covering some, not all, of its box.
    void ExpectLabel(const engine::Bitmap& shot, std::string_view name) {
        const float share = InkShare(shot, RectOf(name));
        EXPECT_GT(share, 0.01f) << name << " shows no text";
        EXPECT_LT(share, 0.7f) << name << " is a white box";
    }
    // Holds the control to the start, then taps whenever the rev gauge is high until the race is over.
    void DriveToTheEnd(const std::function<void()>& midRace = [] {}) {
        TickWith(Key(SDL_KEYDOWN, SDLK_SPACE));
        ASSERT_TRUE(TickUntil([&] { return manager().m_raceState.m_curState() == RaceState::Racing; }, 900));
        TickWith(Key(SDL_KEYUP, SDLK_SPACE));
        bool midRaceDone = false;
        for (int i = 0; i < 60 * 60 && manager().m_raceState.m_curState() == RaceState::Racing; ++i) {
            if (playerEngine().m_transmissionValue() > 0.86f) {
                PressKey(SDLK_SPACE);
            } else {
                ASSERT_TRUE(app->Tick());
            }
            if (midRace && !midRaceDone && manager().m_raceState.m_curState() == RaceState::Racing &&
                playerEngine().m_transmission() >= 3) {
                midRaceDone = true;
                midRace();
            }
        }
        EXPECT_TRUE(midRaceDone);
    }

    std::filesystem::path pictures;
};

TEST_F(ScreensTest, TheMainMenuTheSettingsAndTheGarageAtTheGiftBox) {
    StoreProfile(1, 2500);
    Open();
    Ticks(20);
    const engine::Bitmap menu = Shot("main-menu");
    // The green start button with its label, the settings button, the best time and the gold.
    const engine::Color start = Mean(menu, RectOf("StartButton"));
    EXPECT_GT(start.g, start.r + 0.2f);
    for (const char* label :
         {"StartLabel", "SettingsLabel", "BestTime", "GoldCount", "SpeedTitle", "NitroCost"}) {
        ExpectLabel(menu, label);
    }

    Click("SettingsButton");
    Ticks(2);
    const engine::Bitmap settings = Shot("settings");
    for (const char* label :
         {"SettingsTitle", "MusicButtonText", "SoundButtonText", "UnitButtonText", "LanguageButtonText",
          "PrivacyLabel", "ClearProfileLabel", "SettingsCloseLabel"}) {
        ExpectLabel(settings, label);
    }
    EXPECT_LT(Brightness(settings), Brightness(menu) - 0.05f) << "the settings dim the garage";
    Click("LanguageButton");
    Ticks(2);
    const engine::Bitmap russian = Shot("settings-ru");
    EXPECT_EQ(game::GameSettings::m_Instance().m_language.m_value, "Russian");
    ExpectLabel(russian, "SettingsTitle");
    Click("LanguageButton");
    // Escape closes the settings.
    PressKey(SDLK_ESCAPE);
    Ticks(2);
    EXPECT_FALSE(screens().settings->gameObject().activeInHierarchy());

    // A speed level bought, then the carousel browsed to its end, where the gift box stands.
    Click("SpeedButton");
    Ticks(2);
    EXPECT_EQ(game::GameSettings::m_Instance().m_speedUpgradesCount.m_value, 1);
    for (int i = 0; i < 12 && screens().FindButton("NextCarButton")->gameObject().activeInHierarchy(); ++i) {
        Click("NextCarButton");
        Ticks(50);
    }
    Ticks(60);
    const engine::Bitmap garage = Shot("garage");
    ExpectLabel(garage, "GoldCount");
    ExpectLabel(garage, "SpeedLevel");

    // A save that failed leaves its change waiting in the store: the warning stands over the screens
    // until a later save writes it.
    engine::DevicePreferences().SetInt("GameSettings#goldCount",
                                       game::GameSettings::m_Instance().m_goldCount.m_value);
    game::GameSettings::m_Instance().m_onSaveFailed.Say(1);
    Ticks(1);
    const engine::Bitmap warning = Shot("save-warning");
    ExpectLabel(warning, "SaveWarningText");
    const engine::Color red = Mean(warning, RectOf("SaveWarningPanel"));
    EXPECT_GT(red.r, red.g + 0.25f) << "a red strip";
    ASSERT_TRUE(engine::DevicePreferences().Flush());
    Ticks(1);
    EXPECT_FALSE(screens().saveWarning->m_isShown());
}

// Escape, or a controller's B, goes back: it closes the settings and the pause screen, pauses a race,
// and in the main menu asks whether to quit (here answered by the test in place of the player).
TEST_F(ScreensTest, BackClosesOpensPausesAndAsksBeforeQuitting) {
    StoreProfile(1, 0);
    Open();
    std::vector<engine::NativePlatform::Dialog> asked;
    int answer = 1;
    engine::Device().native.SetDialogResponder([&](const engine::NativePlatform::Dialog& dialog) {
        asked.push_back(dialog);
        return answer;
    });
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    Ticks(1);
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    const auto pressB = [&] {
        SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_B, SDL_PRESSED);
        SDL_GameControllerUpdate();
        Ticks(1);
        SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_B, SDL_RELEASED);
        SDL_GameControllerUpdate();
        Ticks(1);
    };
    const auto shown = [&](const engine::Component* view) { return view->gameObject().activeInHierarchy(); };

    Click("SettingsButton");
    ASSERT_TRUE(shown(screens().settings));
    pressB();
    EXPECT_FALSE(shown(screens().settings)) << "B closes the settings";
    EXPECT_TRUE(asked.empty());

    PressKey(SDLK_ESCAPE);
    ASSERT_EQ(asked.size(), 1u) << "Escape in the main menu asks";
    EXPECT_EQ(asked[0].title, game::Localizator::m_Instance().Localize("Menu.QuitTitle"));
    EXPECT_EQ(asked[0].actions.size(), 2u);
    Ticks(5);
    EXPECT_TRUE(shown(screens().mainMenu)) << "answered with stay";

    Click("StartButton");
    Ticks(2);
    pressB();
    EXPECT_TRUE(shown(screens().pause)) << "B pauses the race";
    EXPECT_EQ(app->engine().time().timeScale(), 0.0f);
    PressKey(SDLK_ESCAPE);
    EXPECT_FALSE(shown(screens().pause)) << "and Escape goes on";
    EXPECT_EQ(app->engine().time().timeScale(), 1.0f);
    EXPECT_EQ(asked.size(), 1u) << "nothing asked in a race";
    SDL_JoystickDetachVirtual(index);
}

TEST_F(ScreensTest, QuittingFromTheMainMenuEndsTheGameOnlyWhenConfirmed) {
    Open();
    // The window's own dialog: on the offscreen driver nobody can answer, so nothing is quit.
    PressKey(SDLK_ESCAPE);
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "ShowDialog: no screen to ask on"), 1);
    Ticks(3);
    int asked = 0;
    engine::Device().native.SetDialogResponder([&](const engine::NativePlatform::Dialog&) {
        ++asked;
        return 0;  // the quit button
    });
    SDL_Event escape = Key(SDL_KEYDOWN, SDLK_ESCAPE);
    ASSERT_EQ(SDL_PushEvent(&escape), 1);
    EXPECT_TRUE(app->Tick());  // the frame that asks
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(app->Tick()) << "confirmed: the game ends";
}

TEST_F(ScreensTest, TheTutorialsHoldAndShiftLessons) {
    Open();
    Click("StartButton");
    ASSERT_TRUE(TickUntil([&] { return screens().hud->m_tutorialPhase() == Phase::Hold; }, 120));
    Ticks(10);
    EXPECT_EQ(app->engine().time().timeScale(), 0.0f) << "the hold lesson freezes the game";
    const engine::Bitmap hold = Shot("tutorial");
    ExpectLabel(hold, "HoldHint");
    ExpectLabel(hold, "TransmissionLabel");

    // Held through the countdown, the first shift lesson freezes the game at its tap hint.
    TickWith(Key(SDL_KEYDOWN, SDLK_SPACE));
    ASSERT_TRUE(TickUntil(
        [&] {
            return screens().hud->m_tutorialPhase() == Phase::Shift &&
                   app->engine().time().timeScale() == 0.0f;
        },
        60 * 20));
    TickWith(Key(SDL_KEYUP, SDLK_SPACE));
    Ticks(5);
    const engine::Bitmap shift = Shot("tutorial-shift");
    ExpectLabel(shift, "TapHint");
}

TEST_F(ScreensTest, ARaceItsPauseItsResultAndTheAdvertisement) {
    StoreProfile(1, 300);
    Open();
    Click("StartButton");
    engine::Bitmap hud, pause;
    DriveToTheEnd([&] {
        hud = Shot("hud");
        PressKey(SDLK_ESCAPE);
        Ticks(3);
        EXPECT_EQ(app->engine().time().timeScale(), 0.0f) << "Escape pauses the race";
        pause = Shot("pause");
        PressKey(SDLK_ESCAPE);
        EXPECT_EQ(app->engine().time().timeScale(), 1.0f) << "and a second one goes on";
    });
    for (const char* label : {"SpeedLabel", "GearLabel", "TimeText", "PauseLabel", "TransmissionLabel"}) {
        ExpectLabel(hud, label);
    }
    ExpectLabel(pause, "PauseTitle");
    ExpectLabel(pause, "PauseCloseLabel");
    EXPECT_LT(Brightness(pause), Brightness(hud) - 0.05f) << "the pause screen dims the race";

    ASSERT_TRUE(
        TickUntil([&] { return manager().m_raceState.m_curState() == RaceState::GameOver; }, 60 * 10));
    Ticks(30);
    const engine::Bitmap result = Shot("game-over");
    for (const char* label :
         {"GameOverTitle", "PlaceText", "RaceTimeText", "RewardText", "ContinueLabel", "RewardLabel"}) {
        ExpectLabel(result, label);
    }
    // The finish picture stands in the big icon: a photo of the track, not a flat box.
    const PixelRect icon = RectOf("CarBigIcon");
    ASSERT_GT(icon.x1 - icon.x0, 20);
    const engine::Color mean = Mean(result, icon);
    int differing = 0, samples = 0;
    for (int y = icon.y0; y < icon.y1; y += 4) {
        for (int x = icon.x0; x < icon.x1; x += 4) {
            const engine::Color c = result.GetPixel(x, y);
            ++samples;
            differing += std::abs(c.r - mean.r) + std::abs(c.g - mean.g) + std::abs(c.b - mean.b) > 0.15f;
        }
    }
    EXPECT_GT(differing, samples / 5) << "the finish picture has detail: " << differing << " of " << samples;

    // The rewarded ad: five seconds of the stand-in's advertisement over everything, then the rest of
    // the multiplied reward and the garage again.
    ASSERT_TRUE(screens().FindButton("RewardButton")->interactable()) << "an ad has loaded";
    const int gold = game::GameSettings::m_Instance().m_goldCount.m_value;
    Click("RewardButton");
    Ticks(30);
    const engine::Bitmap ad = Shot("ad");
    for (const char* label : {"AdTitle", "AdSeconds", "AdReward", "AdCloseLabel"}) {
        ExpectLabel(ad, label);
    }
    EXPECT_LT(Brightness(ad), 0.2f) << "the advertisement covers the screens";
    const int scenes = app->session().scenes();
    ASSERT_TRUE(TickUntil([&] { return app->session().scenes() > scenes; }, 60 * 8));
    EXPECT_GT(game::GameSettings::m_Instance().m_goldCount.m_value, gold) << "the ad's reward is paid";
}

// Without a network no advertisement loads: the result screen offers none, its button grey.
TEST_F(ScreensTest, OfflineTheResultScreenOffersNoAdvertisement) {
    options.offline = true;
    StoreProfile(1, 0);
    Open();
    Click("StartButton");
    DriveToTheEnd();
    ASSERT_TRUE(
        TickUntil([&] { return manager().m_raceState.m_curState() == RaceState::GameOver; }, 60 * 10));
    Ticks(30);
    const engine::Bitmap result = Shot("game-over-offline");
    EXPECT_FALSE(screens().FindButton("RewardButton")->interactable());
    const engine::Color button = Mean(result, RectOf("RewardButton"));
    EXPECT_LT(std::max({button.r, button.g, button.b}) - std::min({button.r, button.g, button.b}), 0.08f)
        << "the watch-ad button is grey";
    ExpectLabel(result, "ContinueLabel");
}

}  // namespace
}  // namespace dragrace
