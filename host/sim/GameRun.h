#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/PreferenceStore.h"
#include "engine/scene/Engine.h"
#include "game/core/Message.h"
#include "game/race/DragRaceManager.h"
#include "game/race/TransmissionUpRarity.h"
#include "host/GameHost.h"
#include "host/sim/EventLog.h"
#include "host/sim/InputScript.h"
#include "host/sim/PlayerControl.h"

namespace content {
class RaceScreens;
}

namespace engine {
class Renderer;
class Texture;
class UiSystem;
}  // namespace engine

namespace game {
class RewardAdController;
class SceneQueue;
}  // namespace game

namespace engine::di {
class Container;
}

namespace host::sim {

struct GameRunOptions {
    std::uint64_t seed = 1;
    // The device store to play on; empty: a fresh one in a new temporary folder, removed when the run
    // ends.
    std::filesystem::path storePath;
    // The player: the bot with a skill, the bot aiming at one grade, or a recorded input.
    float botSkill = 1.0f;
    std::optional<game::TransmissionUpRarity> botGrade;
    std::optional<InputScript> input;
    // Between races, buy the cheapest upgrade the gold pays for by clicking its garage button.
    bool autoUpgrade = false;
    // At game over, watch the rewarded ad (its button, once an ad has loaded) rather than continue.
    bool watchAds = false;
    // Whether the run's UI is the one the hand reaches, so that the first race of a fresh profile is
    // the tutorial. Off, the race scene's screens keep a UI of their own that no tap reaches and
    // leave the tutorial out (presses and clicks by name still work): for tests of the race's looks
    // that were made with such first races.
    bool teach = true;
    // Sync the store at every commit as the game does; off, a power cut may lose the last commits
    // (a killed run still loses nothing committed).
    bool durable = false;
    bool recordEvents = false;
    // Where the run's sound goes: by default none is built, and the races are the rules' alone; a
    // loopback device writes the whole run's mix to a WAV file.
    GameAudioOptions audio;
    // Streams the recorded events to this file as they happen (and records them); EventLog::Finish
    // ends it.
    std::filesystem::path eventsFile;
    // Tells each race for a person to follow.
    std::ostream* verbose = nullptr;
    // Draws the race's presentation and its finish picture (see GameHostOptions); none: headless.
    engine::Renderer* renderer = nullptr;
    // Builds the race's presentation without drawing it (see GameHostOptions::presentation).
    bool presentation = false;
};

struct SimUi;

struct RaceResult {
    int index = 0;
    bool finished = false;  // false when the player never reached the finish
    int place = 0;
    float time = 0.0f;
    int reward = 0;
    int gold = 0;  // after the reward was paid
    int speedLevel = 0;
    int nitroLevel = 0;
    int engineLevel = 0;
    float topSpeed = 0.0f;                                 // the player's highest speed as the HUD shows it
    std::vector<game::TransmissionUpRarity> shiftGrades;   // the player's graded shifts, the launch first
    std::string upgrade;                                   // what was bought before the race
    std::shared_ptr<const engine::Texture> finishPicture;  // with a renderer, once the player finished
};

// Whole games without a window, started as the game starts (boot scene, services, scene queue) and
// on the same store, played through the screens: each race waits for the race scene, buys upgrades
// with the garage's buttons (--upgrade auto), clicks the main menu's start (for the bot, and for a
// script that does not drive the menu itself), plays the HUD's control, runs to game over, then
// clicks the result screen's continue (or watches the rewarded ad), which reloads the scene through
// the scene queue. The first race of a fresh profile is the tutorial. Steps at 60 frames per second;
// the same options give the same races.
//
// The run's UI is its own, on a 1920 x 1080 screen measured with fixed advances: laid out only when a
// tap or a click needs it, so a race without them costs what the rules cost.
class GameRun {
public:
    static constexpr float kFrame = 1.0f / 60.0f;
    // A race the player never finishes is given up after this much unscaled scene time (also one
    // frozen for good by a tutorial hint nobody answers).
    static constexpr double kMaxRaceSeconds = 300.0;
    // The result screen waits this long for a rewarded ad to pay, or for a script's last clicks.
    static constexpr double kMaxResultSeconds = 60.0;

    // Opens the store first: throws engine::StoreError when it cannot be played on (in use, not
    // writable, of a newer version, unreadable), leaving it untouched.
    explicit GameRun(GameRunOptions options);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    RaceResult RunRace();
    // The same in steps: load the scene and click start; one frame (false once the race is over,
    // given up or the scene was left); continue from the result screen and unload the scene.
    void BeginRace();
    bool StepRace();
    RaceResult EndRace();
    // The race manager of the running race, null between races.
    game::DragRaceManager* manager() const { return manager_; }

    const EventLog& events() const { return events_; }
    EventLog& events() { return events_; }
    const std::filesystem::path& storePath() const { return storePath_; }
    // Saves whatever is still pending now, rather than when the run ends.
    void FlushStore();
    // Saves of the store that failed so far (each one's values stayed pending for the next save), and
    // whether some values are still not on disk.
    int failedFlushCount() const;
    bool storePending() const;
    engine::Engine& engine() { return host_->engine(); }
    engine::di::Container& project() { return host_->project(); }
    // The race's screens, null between races.
    content::RaceScreens* screens() const;
    // Unscaled seconds since the running race's scene started.
    double sceneTime() const { return UnscaledNow() - sceneStart_; }

private:
    struct LaneListener;
    struct ActiveRace;
    struct Recorder;

    void BuyCheapestUpgrade(RaceResult& result);
    // Clicks start once its button reacts (it does not while a gift box opens).
    void TryStart();
    // Follows the cars' engines once the race has started.
    void AttachLanes();
    // After the player acted or a frame ran: the new lanes, and the screens' and clock's events.
    void AfterAction();
    // Whether the scene is being left (a reload queued, or it is gone).
    bool SceneLeft() const;
    // The result screen: continue, watch the ad or let the script act, until the scene is left.
    void LeaveResultScreen();
    // Ends this run's subscriptions to the race's manager and engines.
    void DetachRace();
    double Now() const { return host_->engine().time().timeAsDouble(); }
    double UnscaledNow() const { return host_->engine().time().unscaledTimeAsDouble(); }
    void OnStoreWrite(const engine::PreferenceStore::Write& write);
    // One "state" event of the race or the countdown machine, when events are recorded.
    void RecordState(const char* machine, const char* from, const char* to);
    void OnRaceState(game::DragRaceManager::RaceState from, game::DragRaceManager::RaceState to);
    void OnCountdownState(game::DragRaceManager::CountdownState from,
                          game::DragRaceManager::CountdownState to);
    void OnHudText(const std::string& text, engine::Color color);
    void OnCarFinished(game::RaceCarInfo* car);

    GameRunOptions options_;
    // The run's UI, outliving the host whose scenes register canvases with it.
    std::unique_ptr<SimUi> ui_;
    ControlPlace controlPlace_;
    std::filesystem::path storePath_;
    bool ownsStore_ = false;
    engine::PreferenceStore::ObserverToken storeObserver_ = 0;
    // The game as every front end starts it: boot scene, services, scene queue.
    std::unique_ptr<GameHost> host_;
    game::SceneQueue* sceneQueue_ = nullptr;  // the host's, looked up once: it is asked every frame
    EventLog events_;
    int raceIndex_ = 0;
    double sceneStart_ = 0.0;
    game::DragRaceManager* manager_ = nullptr;
    RaceResult* current_ = nullptr;
    // This run's subscriptions to the race's manager; each lane holds those to its car's engine.
    std::vector<game::Subscription> subscriptions_;
    std::vector<std::unique_ptr<LaneListener>>
        lanes_;  // kept for later races; the first activeLanes_ serve this one
    std::size_t activeLanes_ = 0;
    std::unique_ptr<ActiveRace> race_;
    // The screens', the clock's, the tutorial's, the gold's, the ads' and the gift box's events.
    std::unique_ptr<Recorder> recorder_;
};

}  // namespace host::sim
