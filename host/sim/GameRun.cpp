/*
 * Runs drag races frame by frame and records what happens in them. The constructor prepares store,
 * settings, random seed and host; each race then goes through BeginRace, StepRace until it returns
 * false, and EndRace, which RunRace strings together. The player's hand, a script or the bot, acts
 * from the input hook inside the engine's Step, and AfterAction then looks at what came of it.
 * Listeners on the manager, the cars and the screens write to the shared event log and the race's
 * result. Once the scene is being left, its objects must not be touched, so the steps test for
 * that first.
 */
#include "host/sim/GameRun.h"

#include <fmt/format.h>
#include <fmt/ostream.h>

#include <stdlib.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ostream>
#include <stdexcept>

#include "content/scenes/RaceScene.h"
#include "content/scenes/RaceScreens.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/prefs/DevicePreferences.h"
#include "engine/random/Random.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/RewardAdController.h"
#include "game/flow/SceneQueue.h"
#include "game/progress/CarInfo.h"
#include "game/progress/GameSettings.h"
#include "game/progress/Player.h"
#include "game/race/CarEngine.h"
#include "game/race/RaceCarInfo.h"
#include "game/ui/GarageMenuView.h"
#include "game/ui/HUDView.h"
#include "game/ui/UpgradeButtonsView.h"
#include "host/DeviceStore.h"
#include "host/sim/PlayerBot.h"
#include "host/sim/PlayerControl.h"

namespace host::sim {

namespace {
using RaceState = game::DragRaceManager::RaceState;
using CountdownState = game::DragRaceManager::CountdownState;

// The HUD's factor from drive-model speed to kilometres per hour.
constexpr float kShownSpeed = 3.5f;

// These spellings go into the "state" events through RecordState, so changing one changes the log.
// The question mark answers a value outside the enumeration.
const char* Name(RaceState state) {
    switch (state) {
        case RaceState::None:
            return "None";
        case RaceState::Starting:
            return "Starting";
        case RaceState::Racing:
            return "Racing";
        case RaceState::PlayerFinished:
            return "PlayerFinished";
        case RaceState::GameOver:
            return "GameOver";
    }
    return "?";
}

const char* Name(CountdownState state) {
    return state == CountdownState::Started ? "Started" : "Waiting";
}

// A folder no earlier run can have left behind, so that every run without a store starts afresh.
std::filesystem::path FreshStorePath() {
    // mkdtemp overwrites the six X in place, so the name has to be in a string of its own, which
    // afterwards holds the folder really made. The store file lies directly in it, which is why
    // the clean-up removes storePath_.parent_path().
    std::string folder = (std::filesystem::temp_directory_path() / "dragrace-sim-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        throw std::runtime_error(
            fmt::format("cannot make a fresh store folder '{}': {}", folder, std::strerror(errno)));
    }
    return std::filesystem::path(folder) / "prefs.sqlite";
}

}  // namespace

// The sim's own UI on the reference screen; texts are measured with fixed advances, no fonts read.
struct SimUi {
    // Must stay ahead of ui: members are built in the order they are declared, and ui is built
    // from this one.
    engine::FixedAdvanceTextMeasurer measurer;
    engine::UiSystem ui{measurer};
};

// Records what the player sees change on the screens and what the services around them tell: the
// "screen", "click", "timescale", "tutorial", "gold", "ad" and "box" events.
struct GameRun::Recorder final : PlayerControl::Observer {
    // Per layout of content::RaceScreens::kLayouts, whether it was last seen up.
    static constexpr std::size_t kScreens = std::size(content::RaceScreens::kLayouts);

    GameRun* run;
    // Starts as all down, so screens already up at the first Poll are logged as becoming active.
    // It is kept from race to race: a screen that is up at both looks gives no new event.
    std::array<bool, kScreens> shown{};
    float timeScale = 1.0f;
    // Kept for comparison only, to notice that another controller has taken over; calls go through
    // the pointer fetched afresh.
    game::RewardAdController* ads = nullptr;
    // The gold and ad subscriptions stay from race to race; DetachRace resets the tutorial and box
    // ones, whose sources belong to the race's scene.
    engine::Subscription onGold;
    engine::Subscription onAd;
    engine::Subscription onTutorial;  // the race's
    engine::Subscription onBox;

    explicit Recorder(GameRun* owner) : run(owner) {}

    bool recording() const { return run->options_.recordEvents; }
    std::ostream* verbose() const { return run->options_.verbose; }

    void OnClicked(std::string_view button) override {
        if (recording()) {
            run->events_.Begin(run->Now(), "click").Field("button", button).End();
        }
    }
    void OnTutorial(game::HUDView::TutorialPhase phase) {
        using Phase = game::HUDView::TutorialPhase;
        // Other phases are passed over, in the log as well as in the printed text.
        if (phase != Phase::Hold && phase != Phase::Countdown && phase != Phase::Shift &&
            phase != Phase::Done) {
            return;
        }
        if (recording()) {
            run->events_.Begin(run->Now(), "tutorial").Field("phase", game::ToString(phase)).End();
        }
        if (verbose() != nullptr) {
            fmt::print(*verbose(), "  {:6.2f}s  tutorial: {}\n", run->sceneTime(), game::ToString(phase));
        }
    }
    void OnGold(int value) {
        if (recording()) {
            run->events_.Begin(run->Now(), "gold").Field("value", value).End();
        }
    }
    void OnAd(std::string what) {
        if (recording()) {
            run->events_.Begin(run->Now(), "ad").Field("what", what).End();
        }
        // Loading an ad is logged but not printed.
        if (verbose() != nullptr && what != "load") {
            fmt::print(*verbose(), "  {:6.2f}s  rewarded ad: {}\n", run->sceneTime(), what);
        }
    }
    void OnBox(int car) {
        if (recording()) {
            run->events_.Begin(run->Now(), "box").Field("car", car).End();
        }
        if (verbose() != nullptr) {
            fmt::print(*verbose(), "  {:6.2f}s  the gift box opened car {}\n", run->sceneTime(), car);
        }
    }
    // The ad controller lives across scenes; a new one (after the old was destroyed) is followed anew.
    void FollowAds() {
        // Called from BeginRace, so a controller that appears during a race is followed from the
        // next race on.
        game::RewardAdController* current = game::RewardAdController::m_Instance();
        if (current != ads) {
            ads = current;
            // The assignment also drops the subscription to the previous controller; without a
            // controller an empty one takes its place.
            onAd = current != nullptr ? current->m_onAdEvent.SubscribeScoped({this, &Recorder::OnAd})
                                      : engine::Subscription{};
        }
    }
    // The screens and the time scale as the frame left them.
    void Poll(const content::RaceScreens& screens) {
        if (!recording()) {
            return;
        }
        // Looked at every frame: the count is taken once, not again after each screen.
        const std::vector<engine::LoadedLayout>& layouts = screens.layouts();
        // shown has one slot per known layout, so a longer list must not run past it.
        const std::size_t count = std::min(layouts.size(), kScreens);
        for (std::size_t i = 0; i < count; ++i) {
            const engine::SceneObject* root = layouts[i].root.get();
            // A layout whose root is gone counts as down. If it was up before, that gives one
            // closing event, under the name "?".
            const bool up = root != nullptr && root->activeInHierarchy();
            if (up != shown[i]) {
                shown[i] = up;
                run->events_.Begin(run->Now(), "screen")
                    .Field("name", root != nullptr ? std::string_view(root->name()) : std::string_view("?"))
                    .Field("active", up)
                    .End();
            }
        }
        const float scale = run->engine().time().timeScale();
        // Compared with the last value logged, which starts at 1, so a run at normal speed logs
        // nothing until the scale changes.
        if (scale != timeScale) {
            timeScale = scale;
            run->events_.Begin(run->Now(), "timescale").Field("value", scale).End();
        }
    }
};

// Follows one car's engine: shifts and nitro.
struct GameRun::LaneListener {
    GameRun* run;
    int lane;
    bool player;
    game::CarEngine* engine;
    std::vector<game::Subscription> subscriptions{};

    void OnShift(std::int32_t gear, game::TransmissionUpRarity grade, float /*valueAfter*/) {
        // The value comes from the engine's own record of its last shift; the one the message
        // carries is not used.
        const float value = engine->m_lastShiftValue();
        if (run->options_.recordEvents) {
            run->events_.Begin(run->Now(), "shift")
                .Field("lane", lane)
                .Field("gear", static_cast<int>(gear))
                .Field("grade", game::ToString(grade))
                .Field("value", value)
                .End();
        }
        // Shifts of all followed cars are logged, but only the player's grades enter the result.
        // current_ is null once EndRace has let the race go.
        if (player && run->current_ != nullptr) {
            run->current_->shiftGrades.push_back(grade);
            if (run->options_.verbose != nullptr) {
                fmt::print(*run->options_.verbose, "  {:6.2f}s  {} into gear {} at {:.3f}: {}\n",
                           run->sceneTime(), gear == 1 ? "launch" : "shift ", gear, value,
                           game::ToString(grade));
            }
        }
    }
    void Nitro(const char* what) {
        if (run->options_.recordEvents) {
            run->events_.Begin(run->Now(), "nitro")
                .Field("lane", lane)
                .Field("what", std::string_view(what))
                .End();
        }
        // "continue" is kept out of the printed text and goes to the log alone.
        if (player && run->options_.verbose != nullptr && std::string_view(what) != "continue") {
            fmt::print(*run->options_.verbose, "  {:6.2f}s  nitro {}\n", run->sceneTime(), what);
        }
    }
    void OnStartNitro() { Nitro("start"); }
    void OnContinueNitro() { Nitro("continue"); }
    void OnEndNitro() { Nitro("end"); }
};

// One race in progress: its scene and the player's hand on the control.
struct GameRun::ActiveRace {
    content::RaceScene scene;
    content::RaceScreens& screens;
    // SceneLeft asks this handle whether the scene the race began in is still the loaded one.
    engine::SceneHandle handle;
    PlayerControl control;
    std::optional<ScriptPlayer> script;
    PlayerBot bot;
    // Null until AttachLanes has found the player's car, so StepRace tests it before use.
    game::RaceCarInfo* player = nullptr;
    RaceResult result;
    bool startPending = false;  // start is clicked for the player once its button reacts
    bool lanesAttached = false;
    bool left = false;  // the scene is being left (a reload queued) or gone
};

// The later initialisers read options_ because the parameter has been moved from by then; this
// needs options_ declared ahead of them in the class. An empty store path makes the run create its
// own folder, and ownsStore_ remembers that it has to remove it.
GameRun::GameRun(GameRunOptions options)
    : options_(std::move(options)),
      ui_(std::make_unique<SimUi>()),
      storePath_(options_.storePath.empty() ? FreshStorePath() : options_.storePath),
      ownsStore_(options_.storePath.empty()) {
    subscriptions_.reserve(4);  // the race manager's four messages, for every race
    // A file for the events switches recording on by itself, so the rest of the run has one flag
    // to test. It is opened before the log gets its first entry.
    if (!options_.eventsFile.empty()) {
        options_.recordEvents = true;
        events_.StreamTo(options_.eventsFile);
    }
    try {
        OpenDeviceStore(storePath_, options_.durable ? engine::PreferenceStore::Durability::Full
                                                     : engine::PreferenceStore::Durability::Normal);
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the folder made above has
        // to be removed here. The error code keeps a failed removal from replacing the exception
        // on its way out.
        if (ownsStore_) {
            std::error_code ignored;
            std::filesystem::remove_all(storePath_.parent_path(), ignored);
        }
        throw;
    }
    // First use creates the settings (counting the launch); later runs in the process reload them.
    game::GameSettings::m_Instance().LoadSettings();
    // Seeded before the host is built, so a random draw made during that already follows the seed.
    engine::Random::Seed(options_.seed);
    // Added after the settings were loaded, so what loading them writes is not logged. The
    // destructor takes a zero storeObserver_ to mean that none was added.
    if (options_.recordEvents) {
        storeObserver_ = engine::DevicePreferences().AddWriteObserver(
            [this](const engine::PreferenceStore::Write& write) { OnStoreWrite(write); });
    }
    GameHostOptions hostOptions;
    hostOptions.renderer = options_.renderer;
    hostOptions.presentation = options_.presentation;
    hostOptions.audio = options_.audio;
    // A UI the run's hand reaches: the screens use it, and the first race teaches.
    hostOptions.ui = options_.teach ? &ui_->ui : nullptr;
    host_ = std::make_unique<GameHost>(hostOptions);
    sceneQueue_ = &host_->sceneQueue();
    // With neither a log nor printed text there is no recorder, so its users test recorder_ first.
    if (options_.recordEvents || options_.verbose != nullptr) {
        recorder_ = std::make_unique<Recorder>(this);
    }
}

GameRun::~GameRun() {
    // The host ends a running race's scene before the services its components hold on to.
    if (race_) {
        // The hook reaches through race_, so it has to go before race_ does.
        host_->engine().SetInputHook({});
        race_.reset();
    }
    // Ends the recorder's subscriptions while the host's services they listen to still exist.
    recorder_.reset();
    host_.reset();
    // The observer calls back into this run, while the device store goes on after it.
    if (storeObserver_ != 0) {
        engine::DevicePreferences().RemoveWriteObserver(storeObserver_);
    }
    // Pending writes go out while the store still points at this run's file.
    engine::DevicePreferences().Flush();
    if (ownsStore_) {
        // Hand the device store back to its default place before removing the file under it.
        engine::SetDevicePreferencesPath({});
        std::error_code ignored;
        std::filesystem::remove_all(storePath_.parent_path(), ignored);
    }
}

void GameRun::FlushStore() {
    engine::DevicePreferences().Flush();
}

int GameRun::failedFlushCount() const {
    return engine::DevicePreferences().failedFlushCount();
}

bool GameRun::storePending() const {
    return engine::DevicePreferences().HasPendingChanges();
}

void GameRun::OnStoreWrite(const engine::PreferenceStore::Write& write) {
    using Kind = engine::PreferenceStore::Write::Kind;
    using Type = engine::PreferenceStore::Entry::Type;
    // A write of a kind other than Set is logged with the value null. Of those that set a value,
    // strings are quoted here, while the text of the other types goes into the log as it stands.
    std::string value = "null";
    if (write.kind == Kind::Set) {
        value = write.type == Type::String ? JsonString(write.text) : std::string(write.text);
    }
    events_.Begin(Now(), "store").Field("key", write.key).RawField("value", value).End();
}

void GameRun::RecordState(const char* machine, const char* from, const char* to) {
    if (options_.recordEvents) {
        events_.Begin(Now(), "state").Field("machine", machine).Field("from", from).Field("to", to).End();
    }
}

void GameRun::OnRaceState(RaceState from, RaceState to) {
    RecordState("race", Name(from), Name(to));
    // Each change of state is logged, but the summary below belongs to game over alone. EndRace
    // reads place and reward again for the result.
    if (to != RaceState::GameOver) {
        return;
    }
    const float record = game::GameSettings::m_Instance().m_timeRecord.m_value;
    if (options_.recordEvents) {
        events_.Begin(Now(), "gameover")
            .Field("place", manager_->m_playerPlace())
            .Field("reward", manager_->m_reward())
            .Field("record", record)
            .End();
    }
    if (options_.verbose != nullptr) {
        fmt::print(*options_.verbose, "  game over: place {}, reward {}, record {:.2f}\n",
                   manager_->m_playerPlace(), manager_->m_reward(), record);
    }
}

void GameRun::OnCountdownState(CountdownState from, CountdownState to) {
    RecordState("countdown", Name(from), Name(to));
}

void GameRun::OnHudText(const std::string& text, engine::Color color) {
    if (options_.recordEvents) {
        events_.Begin(Now(), "text").Field("text", text).Field("color", color).End();
    }
    // Other HUD texts are logged with their colour but not printed.
    const bool countdown = text == "3" || text == "2" || text == "1" || text == "GO";
    if (options_.verbose != nullptr && countdown) {
        fmt::print(*options_.verbose, "  {:6.2f}s  \"{}\"\n", sceneTime(), text);
    }
}

void GameRun::OnCarFinished(game::RaceCarInfo* car) {
    // The place is the length of the list of finishers, so the car must already be in it when the
    // message arrives: the first car then gets 1.
    const int place = static_cast<int>(manager_->m_finishedCars().size());
    if (options_.recordEvents) {
        events_.Begin(Now(), "finish")
            .Field("lane", static_cast<int>(car->m_id))
            .Field("player", car->m_isPlayer)
            .Field("time", car->m_raceTime)
            .Field("place", place)
            .End();
    }
    if (options_.verbose != nullptr) {
        // Places filled in at game over belong to cars still short of the line.
        const bool filledIn = car->transform().position().z > manager_->m_track()->FinishZ();
        fmt::print(*options_.verbose, "  {:6.2f}s  place {}: lane {}{} in {:.2f}s{}\n", sceneTime(), place,
                   car->m_id, car->m_isPlayer ? " (you)" : "", car->m_raceTime,
                   filledIn ? " (filled in)" : "");
    }
}

content::RaceScreens* GameRun::screens() const {
    return race_ ? &race_->screens : nullptr;
}

// Buys at most one upgrade, and does it by clicking the panel's button, so the game's own rules
// for a purchase apply. The result is left as it was if there is no panel, nothing can be bought,
// or the click changes nothing.
void GameRun::BuyCheapestUpgrade(RaceResult& result) {
    ActiveRace& race = *race_;
    const game::UpgradeButtonsView* panel = race.screens.upgrades;
    if (panel == nullptr) {
        return;
    }
    auto& carInfo = project().Resolve<game::CarInfo>();
    struct Offer {
        const char* name;
        const char* button;
        int cost;
        // A pointer to the getter rather than a value, so the level can be read again after the
        // click.
        int (game::CarInfo::*level)() const;
    };
    // The prices the panel's buttons show; a greyed button is one the gold does not pay for.
    const std::array<Offer, 3> offers = {{
        {"speed", "SpeedButton", panel->GetSpeedCost(), &game::CarInfo::m_speedUpgrade},
        {"nitro", "NitroButton", panel->GetNitroCost(), &game::CarInfo::m_nitroUpgrade},
        {"engine", "EngineButton", panel->GetEngineCost(), &game::CarInfo::m_engineUpgrade},
    }};
    // The strict comparison keeps the earlier offer on a tie: at costs of 120, 80 and 80, nitro
    // replaces speed and engine does not replace nitro.
    const Offer* cheapest = nullptr;
    for (const Offer& offer : offers) {
        // A level at the top of its type has no next level to sell.
        if ((carInfo.*offer.level)() < INT_MAX && race.control.CanClick(offer.button) &&
            (cheapest == nullptr || offer.cost < cheapest->cost)) {
            cheapest = &offer;
        }
    }
    if (cheapest == nullptr) {
        return;
    }
    // The level is the proof of the purchase: an accepted click that leaves it unchanged is not
    // reported as one.
    const int before = (carInfo.*cheapest->level)();
    if (!race.control.Click(cheapest->button) || (carInfo.*cheapest->level)() == before) {
        return;
    }
    // The cost was copied into the offer before the click, so it is the price of the level just
    // bought.
    result.upgrade = fmt::format("{} for {}", cheapest->name, cheapest->cost);
    if (options_.verbose != nullptr) {
        fmt::print(*options_.verbose, "  bought {} level {} for {} gold\n", cheapest->name,
                   (carInfo.*cheapest->level)(), cheapest->cost);
    }
}

// Ends what listens to the race's scene, so that a scene waiting for its reload can no longer
// write to the log or the result. Subscriptions are dropped, while the listener objects stay for
// reuse.
void GameRun::DetachRace() {
    subscriptions_.clear();
    for (const auto& lane : lanes_) {
        lane->subscriptions.clear();  // the lane listeners and their storage serve the next race
    }
    // AttachLanes fills the listeners from the front again.
    activeLanes_ = 0;
    if (recorder_) {
        recorder_->onTutorial.Reset();
        recorder_->onBox.Reset();
    }
}

RaceResult GameRun::RunRace() {
    BeginRace();
    while (StepRace()) {
    }
    return EndRace();
}

// Gives each car with an engine a listener. AfterAction calls it once per race, when the race
// state has moved on from None.
void GameRun::AttachLanes() {
    ActiveRace& race = *race_;
    race.lanesAttached = true;
    for (game::RaceCarInfo* car : manager_->m_raceCars()) {
        // Noted before the engine is tested, so the player's car is known even if it has no engine
        // to follow.
        race.player = car->m_isPlayer ? car : race.player;
        game::CarEngine* carEngine = car->m_carEngine.get();
        if (carEngine == nullptr) {
            continue;
        }
        // A listener is made only when a race needs more than the earlier ones did: after a race
        // with four, another with four makes none.
        if (activeLanes_ == lanes_.size()) {
            // Held by pointer because the subscriptions below keep the listener's address, which
            // must not move when lanes_ grows.
            lanes_.push_back(std::make_unique<LaneListener>(LaneListener{this, 0, false, nullptr}));
            lanes_.back()->subscriptions.reserve(4);
        }
        LaneListener& lane = *lanes_[activeLanes_++];
        // The fields are all set anew, as a reused listener still describes a car of the previous
        // race.
        lane.lane = static_cast<int>(car->m_id);
        lane.player = car->m_isPlayer;
        lane.engine = carEngine;
        lane.subscriptions.push_back(
            carEngine->m_onTransmissionUp.SubscribeScoped({&lane, &LaneListener::OnShift}));
        lane.subscriptions.push_back(
            carEngine->m_onStartNitro.SubscribeScoped({&lane, &LaneListener::OnStartNitro}));
        lane.subscriptions.push_back(
            carEngine->m_onContinueNitro.SubscribeScoped({&lane, &LaneListener::OnContinueNitro}));
        lane.subscriptions.push_back(
            carEngine->m_onEndNitro.SubscribeScoped({&lane, &LaneListener::OnEndNitro}));
    }
}

// Any one of three signs is enough: work waiting in the scene queue, the scene unloaded, or a
// different scene loaded under the same path. The first shows a reload that is queued while the
// old scene still stands.
bool GameRun::SceneLeft() const {
    return !sceneQueue_->m_queueIsEmpty() || !race_->handle.isLoaded() ||
           race_->handle.scene() != race_->scene.scene;
}

// Looks at the scene after anything that may have changed it: a frame or a click. The test for a
// left scene comes first, because the manager and the screens read below belong to that scene.
// Once left is set it stays set for this race.
void GameRun::AfterAction() {
    ActiveRace& race = *race_;
    if (race.left) {
        return;
    }
    if (SceneLeft()) {
        race.left = true;
        return;
    }
    if (!race.lanesAttached && manager_->m_raceState.m_curState() != RaceState::None) {
        AttachLanes();
    }
    if (recorder_) {
        recorder_->Poll(race.screens);
    }
}

void GameRun::TryStart() {
    ActiveRace& race = *race_;
    // Greyed while a gift box opens: the player waits for the new car.
    if (!race.control.CanClick("StartButton")) {
        // startPending is still true here, so the input hook tries again in the next frame.
        return;
    }
    race.startPending = false;
    race.control.Click("StartButton");
    // Looked at straight away, so if the click moves the race state, the lanes are attached before
    // the engine runs the cars any further.
    AfterAction();
}

// Opens a race: waits for its scene, connects the listeners, installs the hand and runs the first
// frame. It returns with the start clicked, pending, or left to a script that works the menu, or
// with the scene already left. StepRace copes with each of these.
void GameRun::BeginRace() {
    if (race_) {
        throw std::logic_error("GameRun::BeginRace: a race is already running");
    }
    // Counted up before use, so the first race has index 1, which the check of the script's
    // buttons below relies on.
    const int index = ++raceIndex_;
    if (options_.recordEvents) {
        events_.Begin(Now(), "race").Field("index", index).End();
    }
    if (options_.verbose != nullptr) {
        fmt::print(*options_.verbose, "Race {}\n", index);
    }
    // Opened by the boot scene for the first race, reloaded by the previous race's continue after.
    content::RaceScene scene = host_->WaitForRaceScene();
    content::RaceScreens* screens = content::FindRaceScreens(scene.scene);
    if (screens == nullptr) {
        throw std::runtime_error("the race scene opened without its screens");
    }
    // Taken before scene is moved into the ActiveRace, after which it is no longer read here.
    game::DragRaceManager& manager = *scene.manager;
    const engine::SceneHandle handle = host_->sceneManager().GetSceneByPath(content::kRaceScenePath);
    // The bot's seed mixes the run's seed with the race index, so races differ within a run and
    // repeat between runs: seed 1 gives 7920 for the first race and 7921 for the second. The
    // control uses the UI of the scene's screens, or the sim's own where they have none.
    race_ = std::make_unique<ActiveRace>(
        ActiveRace{std::move(scene), *screens, handle,
                   PlayerControl(manager, *screens, screens->ui() != nullptr ? *screens->ui() : ui_->ui,
                                 controlPlace_, recorder_.get()),
                   std::nullopt,
                   PlayerBot(options_.botSkill, options_.botGrade,
                             options_.seed * 7919u + static_cast<std::uint64_t>(index)),
                   nullptr, RaceResult{}});
    ActiveRace& race = *race_;
    race.result.index = index;
    race.result.shiftGrades.reserve(16);
    // Points into race_, so the listeners can write to the result while the race runs; EndRace
    // clears it when the race goes.
    current_ = &race.result;
    manager_ = &manager;
    sceneStart_ = UnscaledNow();
    subscriptions_.push_back(
        manager.m_raceState.m_onStateChange.SubscribeScoped({this, &GameRun::OnRaceState}));
    subscriptions_.push_back(
        manager.m_countdownState.m_onStateChange.SubscribeScoped({this, &GameRun::OnCountdownState}));
    subscriptions_.push_back(manager.m_onHudText.SubscribeScoped({this, &GameRun::OnHudText}));
    subscriptions_.push_back(manager.m_onCarFinished.SubscribeScoped({this, &GameRun::OnCarFinished}));
    if (recorder_) {
        // Subscribed once for the whole run, as DetachRace leaves it active.
        if (!recorder_->onGold.active()) {
            // Only now: the player (who opens the golden cars when first made) belongs to the race scene's
            // first load.
            recorder_->onGold = project().Resolve<game::Player>().m_onGoldCountChanged.SubscribeScoped(
                {recorder_.get(), &Recorder::OnGold});
        }
        recorder_->FollowAds();
        if (race.screens.hud != nullptr) {
            recorder_->onTutorial =
                race.screens.hud->m_onTutorialPhase.SubscribeScoped({recorder_.get(), &Recorder::OnTutorial});
        }
        if (race.screens.garage != nullptr) {
            recorder_->onBox =
                race.screens.garage->m_onBoxOpened.SubscribeScoped({recorder_.get(), &Recorder::OnBox});
        }
        // Notes the screens as they stand before the first frame, so that frame's changes show as
        // events of their own.
        recorder_->Poll(race.screens);
    }
    if (options_.input) {
        // A new player for each race, so the script starts over every time.
        race.script.emplace(*options_.input);
        // The script is the same for the whole run, so checking its names in the first race is
        // enough.
        if (index == 1) {
            // A script's clicks name buttons of the layouts: a name none has is a mistake in the script.
            for (const InputScript::Event& event : options_.input->events()) {
                if (event.kind == InputScript::Kind::Click &&
                    race.screens.FindButton(event.button) == nullptr) {
                    throw std::runtime_error(fmt::format("{}:{}: no button named {} on the screens",
                                                         options_.input->source(), event.line,
                                                         JsonString(event.button)));
                }
            }
        }
    }
    // Runs inside each Step of the engine and looks race_ up afresh each time. EndRace and the
    // destructor take it off before race_ is reset.
    engine().SetInputHook([this] {
        ActiveRace& active = *race_;
        // The scene can be left while frames still run, and its control must not be worked then.
        if (active.left) {
            return;
        }
        active.control.BeginFrame();
        const double time = sceneTime();
        // A script replaces the bot for the whole race, even after its last event.
        if (active.script) {
            active.script->Apply(time, active.control);
        } else {
            active.bot.Act(time, *manager_, active.control);
        }
        if (active.startPending) {
            TryStart();
        }
        // The rest of what the hand did is looked at once the frame has run (StepRace).
    });

    engine().Step(kFrame);  // the scene's first frame: the garage and the main menu are up
    AfterAction();
    // The hand acts in that first frame too, and may already have left the scene.
    if (race.left) {
        return;
    }
    // A script that works the menu itself gets neither the automatic purchase nor the automatic
    // start.
    if (!race.script || !options_.input->drivesMenu()) {
        // The purchase comes before the start click, while the main menu of the first frame is
        // still up.
        if (options_.autoUpgrade) {
            BuyCheapestUpgrade(race.result);
            AfterAction();
        }
        // Set before the attempt: if the button does not react yet, the hook finds the start still
        // pending.
        race.startPending = true;
        TryStart();
    }
}

// Runs one frame and tells whether the race goes on. The frame that brings game over still returns
// true; the next call sees the state and returns false without another step.
bool GameRun::StepRace() {
    // The order matters: race_ has to exist before left is read, and the manager may only be asked
    // while its scene has not been left.
    if (!race_ || race_->left || manager_->m_raceState.m_curState() == RaceState::GameOver ||
        sceneTime() >= kMaxRaceSeconds) {
        return false;
    }
    engine().Step(kFrame);
    AfterAction();
    // The player's car belongs to the scene, so it must not be read below once that has been left.
    if (race_->left) {
        return false;
    }
    const game::RaceCarInfo* player = race_->player;
    // Speed counts only until the player finishes, so what the car does behind the line does not
    // raise the result.
    if (player != nullptr && !player->m_isFinished && player->m_carEngine) {
        // A drive-model speed of 50 is kept as 175.
        race_->result.topSpeed =
            std::max(race_->result.topSpeed, player->m_carEngine->m_speed() * kShownSpeed);
    }
    return true;
}

// Gets from the result screen to the next race scene: first the script's remaining clicks or the
// rewarded ad, then any ad still showing, then the continue button. Each stage ends early once the
// scene is left. A direct reload is the last resort, so the next BeginRace has a scene to wait
// for.
void GameRun::LeaveResultScreen() {
    ActiveRace& race = *race_;
    const auto stepUntilLeft = [&](auto&& more) {
        // The limit counts from each call, so every wait has its own full kMaxResultSeconds.
        const double until = sceneTime() + kMaxResultSeconds;
        while (!race.left && more() && sceneTime() < until) {
            engine().Step(kFrame);
            AfterAction();
        }
    };
    // A script with screen actions left takes precedence over watchAds, and the reward button is
    // then not clicked for it.
    if (race.script && race.script->screenActionsLeft()) {
        // The script's own clicks on the result screen (continue, the ad) come first.
        stepUntilLeft([&] { return race.script->screenActionsLeft(); });
    } else if (options_.watchAds && race.control.CanClick("RewardButton")) {
        race.control.Click("RewardButton");
        AfterAction();
        // The ad runs its seconds of real time; its reward reloads the scene.
        stepUntilLeft([] { return true; });
    }
    // An ad the script put on screen runs its course; its reward reloads the scene.
    stepUntilLeft([] {
        // Fetched again on every frame, as the controller or its ad may go away while the frames
        // run.
        const game::RewardAdController* ads = game::RewardAdController::m_Instance();
        return ads != nullptr && ads->m_rewardedAd() != nullptr && ads->m_rewardedAd()->IsShowing();
    });
    if (race.left) {
        return;
    }
    if (race.control.Click("ContinueButton")) {
        // The click alone does not set left; AfterAction does, on finding the reload in the queue.
        AfterAction();
    }
    // Reached when the button refused the click or the click queued no reload.
    if (!race.left) {
        engine::log::Error(
            "GameRun: the result screen's ContinueButton did not reload the race scene; it is reloaded as "
            "its continue would");
        host_->RestartRace(race.scene);
    }
}

// Completes the result, leaves the scene and takes the race apart. What the manager knows is read
// first, while the scene is there; gold and upgrade levels are read last, from services of the
// project.
RaceResult GameRun::EndRace() {
    if (!race_) {
        throw std::logic_error("GameRun::EndRace: no race is running");
    }
    ActiveRace& race = *race_;
    RaceResult& result = race.result;
    auto& carInfo = project().Resolve<game::CarInfo>();
    auto& gold = project().Resolve<game::Player>();
    // With the scene left, the manager may no longer be asked, so the result stays unfinished and
    // its place, time and reward keep their initial values.
    if (!race.left) {
        result.finished = manager_->m_raceState.m_curState() == RaceState::GameOver;
        result.finishPicture = manager_->m_finishScreenShot();
        if (result.finished) {
            result.place = manager_->m_playerPlace();
            // Game over lies beyond the state None, so AttachLanes has looked up the player's car
            // by now.
            result.time = race.player->m_raceTime;
            // Paid by the race manager at game over; continuing pays nothing more (the ad does).
            result.reward = manager_->m_reward();
        }
    }
    // Two ways to end without a finish: the hand left the scene during the race, or the time ran
    // out.
    if (!result.finished && options_.verbose != nullptr) {
        if (race.left) {
            fmt::print(*options_.verbose, "  the race scene was left before game over\n");
        } else {
            fmt::print(*options_.verbose, "  the player did not finish within {} s\n", kMaxRaceSeconds);
        }
    }
    if (!race.left) {
        // Either branch brings about the reload that the next BeginRace waits for.
        if (result.finished) {
            LeaveResultScreen();
        } else {
            // Given up: the result screen never came.
            host_->RestartRace(race.scene);
        }
    }
    // The hook reads race_, which is reset below.
    engine().SetInputHook({});
    // Read after the result screen has been left, so a reward paid by an ad there is included.
    result.gold = gold.m_goldCount();
    result.speedLevel = carInfo.m_speedUpgrade();
    result.nitroLevel = carInfo.m_nitroUpgrade();
    result.engineLevel = carInfo.m_engineUpgrade();

    // The old scene lives until the reload replaces it; nothing of it may call back meanwhile.
    DetachRace();
    // result is a reference into race_, so it has to be moved out before the reset; after that
    // neither race nor result may be used.
    RaceResult finished = std::move(result);
    race_.reset();
    manager_ = nullptr;
    current_ = nullptr;
    return finished;
}

}  // namespace host::sim
