#pragma once

#include <memory>
#include <optional>

#include "content/scenes/RaceScene.h"
#include "engine/input/Input.h"
#include "game/core/Message.h"
#include "host/sim/InputScript.h"

namespace game {
class DragRaceManager;
}

namespace host {

class GameHost;

// A person's game through a GameHost, as a front end with a window runs it: the clock that input
// scripts, timed screenshots and the exit time count from, and an input script replayed into the
// front end's Input as a person's fingers, which the front end hands to the UI: a press is a finger
// on the HUD's control (it holds and taps it), a release lifts it, a tap touches a point of the
// 1920 x 1080 reference screen (scaled to the screen), a click clicks a button by its layout name.
// Unless the script clicks or taps before its first press, the main menu's start is clicked for it
// once the race scene is ready, as the simulator starts its races.
//
// Times are unscaled seconds. A race's scene time counts from the frame its race scene was ready
// (loaded, the scene queue idle, no loading screen), the session's time from the first such frame;
// the script starts again with every race scene, as the simulator replays it on every race.
class PlaySession {
public:
    // The script (optional) must outlive the session; input is the one bound in the host.
    PlaySession(GameHost& host, engine::Input& input, const sim::InputScript* script = nullptr);
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    // From the engine's input hook: after the platform has written the frame's input, before the UI
    // takes its pointers and the components read the keys.
    void BeforeFrame();

    // Unscaled seconds since the first race scene was ready; nullopt before.
    std::optional<double> sessionTime() const;
    // Unscaled seconds since the current race scene was ready; nullopt between scenes.
    std::optional<double> sceneTime() const;
    // The race in the current scene (null members between scenes).
    const content::RaceScene& race() const { return race_; }
    // Race scenes that have been ready so far.
    int scenes() const { return scenes_; }

private:
    class ScriptHand;

    void OnManagerCreated(game::DragRaceManager* manager);
    double Now() const;

    GameHost& host_;
    engine::Input& input_;
    const sim::InputScript* script_;
    game::Subscription onManagerCreated_;
    // A race manager was created: its scene counts as started once it is ready. The first scene may
    // have been built before the session began.
    bool scenePending_ = true;
    content::RaceScene race_;
    std::optional<double> firstSceneStart_;
    double sceneStart_ = 0.0;
    std::unique_ptr<ScriptHand> hand_;
    std::optional<sim::ScriptPlayer> player_;
    bool startPending_ = false;
    int scenes_ = 0;
};

}  // namespace host
