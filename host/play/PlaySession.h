#pragma once

#include <iosfwd>
#include <optional>

#include "content/scenes/RaceScene.h"
#include "engine/input/Input.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "game/core/Message.h"
#include "host/play/ScreenControl.h"
#include "host/sim/InputScript.h"
#include "host/sim/PlayerControl.h"

namespace game {
class DragRaceManager;
}

namespace host {

class GameHost;

struct PlaySessionOptions {
    // The control's area in fractions of the screen, origin at the bottom left.
    engine::Rect controlArea{0.0f, 0.0f, 1.0f, 0.5f};
    // Replayed on every race, its times counted from that race's scene start; the person's input
    // counts too. Must outlive the session.
    const sim::InputScript* script = nullptr;
    // Tells the person what to do and how each race went, while the game has no screens to show it.
    std::ostream* told = nullptr;
};

// A person's game, race after race, through a GameHost, with the one control the race has: until
// the main menu and the result screen have buttons, a press of the control in the garage is the
// start button (and already holds the gas), during the race it drives the player's car (hold revs,
// a press shifts) and on the result screen it is the continue button (the reward is paid and the
// race scene reloaded). Presses come from the screen control over the engine's Input and from the
// input script. Runs as the engine's input hook, so each frame acts on the input read before it.
//
// Times are unscaled seconds: a race's scene time counts from the frame its race scene was ready
// (loaded, the scene queue idle, no loading screen), so a script acts while the time scale is 0.
class PlaySession {
public:
    PlaySession(GameHost& host, const engine::Input& input, PlaySessionOptions options = {});
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    // The drawable's size in pixels, where the control area lies; the front end keeps it current.
    void screenSize(engine::Vector2 value) { screenSize_ = value; }

    // Unscaled seconds since the first race scene was ready; nullopt before.
    std::optional<double> sessionTime() const;
    // Unscaled seconds since the current race scene was ready; nullopt between scenes.
    std::optional<double> sceneTime() const;
    // The race in the current scene (null members between scenes).
    const content::RaceScene& race() const { return race_; }
    int racesStarted() const { return racesStarted_; }
    bool controlHeld() const { return control_.held() || scriptHeld_; }

private:
    void OnFrame();
    void OnManagerCreated(game::DragRaceManager* manager);
    void Press();
    void Release();
    double Now() const;

    GameHost& host_;
    const engine::Input& input_;
    PlaySessionOptions options_;
    ScreenControl control_;
    engine::Vector2 screenSize_{1280.0f, 720.0f};
    game::Subscription onManagerCreated_;
    // A race manager was created: its scene counts as started once it is ready.
    bool scenePending_ = false;
    content::RaceScene race_;
    std::optional<sim::PlayerControl> player_;
    std::optional<double> firstSceneStart_;
    double sceneStart_ = 0.0;
    std::size_t nextScriptEvent_ = 0;
    bool scriptHeld_ = false;
    bool pressedStart_ = false;
    bool continued_ = false;
    bool toldResult_ = false;
    int racesStarted_ = 0;
};

}  // namespace host
