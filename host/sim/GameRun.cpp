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
#include "engine/di/Container.h"
#include "engine/prefs/DevicePreferences.h"
#include "engine/random/Random.h"
#include "engine/services/RemoteConfig.h"
#include "game/progress/CarInfo.h"
#include "game/progress/GameSettings.h"
#include "game/progress/Player.h"
#include "game/race/CarEngine.h"
#include "game/race/RaceCarInfo.h"
#include "game/util/IntMath.h"
#include "host/DeviceStore.h"
#include "host/sim/PlayerBot.h"
#include "host/sim/PlayerControl.h"

namespace host::sim {

namespace {
using RaceState = game::DragRaceManager::RaceState;
using CountdownState = game::DragRaceManager::CountdownState;

// The HUD's factor from drive-model speed to kilometres per hour.
constexpr float kShownSpeed = 3.5f;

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
    std::string folder = (std::filesystem::temp_directory_path() / "dragrace-sim-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        throw std::runtime_error(
            fmt::format("cannot make a fresh store folder '{}': {}", folder, std::strerror(errno)));
    }
    return std::filesystem::path(folder) / "prefs.sqlite";
}

// Remote values come from outside: a price is positive, and a million gold a level is far past any
// tuning.
constexpr int kMaxUpgradeCost = 1'000'000;
}  // namespace

// Follows one car's engine: shifts and nitro.
struct GameRun::LaneListener {
    GameRun* run;
    int lane;
    bool player;
    game::CarEngine* engine;
    std::vector<game::Subscription> subscriptions{};

    void OnShift(std::int32_t gear, game::TransmissionUpRarity grade, float /*valueAfter*/) {
        const float value = engine->m_lastShiftValue();
        if (run->options_.recordEvents) {
            run->events_.Begin(run->Now(), "shift")
                .Field("lane", lane)
                .Field("gear", static_cast<int>(gear))
                .Field("grade", game::ToString(grade))
                .Field("value", value)
                .End();
        }
        if (player && run->current_ != nullptr) {
            run->current_->shiftGrades.push_back(grade);
            if (run->options_.verbose != nullptr) {
                fmt::print(*run->options_.verbose, "  {:6.2f}s  {} into gear {} at {:.3f}: {}\n",
                           run->Now() - run->sceneStart_, gear == 1 ? "launch" : "shift ", gear, value,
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
        if (player && run->options_.verbose != nullptr && std::string_view(what) != "continue") {
            fmt::print(*run->options_.verbose, "  {:6.2f}s  nitro {}\n", run->Now() - run->sceneStart_, what);
        }
    }
    void OnStartNitro() { Nitro("start"); }
    void OnContinueNitro() { Nitro("continue"); }
    void OnEndNitro() { Nitro("end"); }
};

// One race in progress: its scene and the player's hand on the control.
struct GameRun::ActiveRace {
    content::RaceScene scene;
    PlayerControl control;
    std::optional<ScriptPlayer> script;
    PlayerBot bot;
    game::RaceCarInfo* player = nullptr;
    RaceResult result;
};

GameRun::GameRun(GameRunOptions options)
    : options_(std::move(options)),
      storePath_(options_.storePath.empty() ? FreshStorePath() : options_.storePath),
      ownsStore_(options_.storePath.empty()) {
    subscriptions_.reserve(4);  // the race manager's four messages, for every race
    if (!options_.eventsFile.empty()) {
        options_.recordEvents = true;
        events_.StreamTo(options_.eventsFile);
    }
    try {
        OpenDeviceStore(storePath_, options_.durable ? engine::PreferenceStore::Durability::Full
                                                     : engine::PreferenceStore::Durability::Normal);
    } catch (...) {
        if (ownsStore_) {
            std::error_code ignored;
            std::filesystem::remove_all(storePath_.parent_path(), ignored);
        }
        throw;
    }
    // First use creates the settings (counting the launch); later runs in the process reload them.
    game::GameSettings::m_Instance().LoadSettings();
    engine::Random::Seed(options_.seed);
    if (options_.recordEvents) {
        storeObserver_ = engine::DevicePreferences().AddWriteObserver(
            [this](const engine::PreferenceStore::Write& write) { OnStoreWrite(write); });
    }
    GameHostOptions hostOptions;
    hostOptions.renderer = options_.renderer;
    hostOptions.presentation = options_.presentation;
    hostOptions.audio = options_.audio;
    host_ = std::make_unique<GameHost>(hostOptions);
}

GameRun::~GameRun() {
    // The host ends a running race's scene before the services its components hold on to.
    if (race_) {
        host_->engine().SetInputHook({});
        race_.reset();
    }
    host_.reset();
    if (storeObserver_ != 0) {
        engine::DevicePreferences().RemoveWriteObserver(storeObserver_);
    }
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
    const bool countdown = text == "3" || text == "2" || text == "1" || text == "GO";
    if (options_.verbose != nullptr && countdown) {
        fmt::print(*options_.verbose, "  {:6.2f}s  \"{}\"\n", Now() - sceneStart_, text);
    }
}

void GameRun::OnCarFinished(game::RaceCarInfo* car) {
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
        fmt::print(*options_.verbose, "  {:6.2f}s  place {}: lane {}{} in {:.2f}s{}\n", Now() - sceneStart_,
                   place, car->m_id, car->m_isPlayer ? " (you)" : "", car->m_raceTime,
                   filledIn ? " (filled in)" : "");
    }
}

void GameRun::BuyCheapestUpgrade(RaceResult& result) {
    auto& remote = project().Resolve<engine::RemoteConfig>();
    auto& carInfo = project().Resolve<game::CarInfo>();
    auto& player = project().Resolve<game::Player>();
    struct Offer {
        const char* name;
        int cost;
        void (*buy)(game::CarInfo&);
    };
    using game::int_math::SaturatingAdd;
    using game::int_math::SaturatingMul;
    // The price of the next level: the remote price times the level it buys, as the garage asks.
    const auto price = [&remote](const char* key, int defaultCost, int level) {
        return SaturatingMul(remote.GetInt(key, defaultCost, 1, kMaxUpgradeCost), SaturatingAdd(level, 1));
    };
    const std::array<Offer, 3> offers = {{
        {"speed", price("UpgradeSpeedCost", 300, carInfo.m_speedUpgrade()),
         [](game::CarInfo& info) { info.m_speedUpgrade(SaturatingAdd(info.m_speedUpgrade(), 1)); }},
        {"nitro", price("UpgradeNitroCost", 200, carInfo.m_nitroUpgrade()),
         [](game::CarInfo& info) { info.m_nitroUpgrade(SaturatingAdd(info.m_nitroUpgrade(), 1)); }},
        {"engine", price("UpgradeEngineCost", 300, carInfo.m_engineUpgrade()),
         [](game::CarInfo& info) { info.m_engineUpgrade(SaturatingAdd(info.m_engineUpgrade(), 1)); }},
    }};
    const std::array<int, 3> levels = {carInfo.m_speedUpgrade(), carInfo.m_nitroUpgrade(),
                                       carInfo.m_engineUpgrade()};
    const Offer* cheapest = nullptr;
    for (std::size_t i = 0; i < offers.size(); ++i) {
        const Offer& offer = offers[i];
        // A level at the top of its type has no next level to sell.
        if (levels[i] < INT_MAX && offer.cost <= player.m_goldCount() &&
            (cheapest == nullptr || offer.cost < cheapest->cost)) {
            cheapest = &offer;
        }
    }
    if (cheapest == nullptr) {
        return;
    }
    {
        // The level and its price are one purchase on disk.
        game::GameSettings::WriteGroup purchase;
        cheapest->buy(carInfo);
        player.m_goldCount(player.m_goldCount() - cheapest->cost);
    }
    result.upgrade = fmt::format("{} for {}", cheapest->name, cheapest->cost);
    if (options_.verbose != nullptr) {
        fmt::print(*options_.verbose, "  bought {} level {} for {} gold\n", cheapest->name,
                   std::string_view(cheapest->name) == "speed"   ? carInfo.m_speedUpgrade()
                   : std::string_view(cheapest->name) == "nitro" ? carInfo.m_nitroUpgrade()
                                                                 : carInfo.m_engineUpgrade(),
                   cheapest->cost);
    }
}

void GameRun::DetachRace() {
    subscriptions_.clear();
    for (const auto& lane : lanes_) {
        lane->subscriptions.clear();  // the lane listeners and their storage serve the next race
    }
    activeLanes_ = 0;
}

RaceResult GameRun::RunRace() {
    BeginRace();
    while (StepRace()) {
    }
    return EndRace();
}

void GameRun::BeginRace() {
    if (race_) {
        throw std::logic_error("GameRun::BeginRace: a race is already running");
    }
    const int index = ++raceIndex_;
    if (options_.recordEvents) {
        events_.Begin(Now(), "race").Field("index", index).End();
    }
    if (options_.verbose != nullptr) {
        fmt::print(*options_.verbose, "Race {}\n", index);
    }
    // Opened by the boot scene for the first race, reloaded by the previous race's continue after.
    content::RaceScene scene = host_->WaitForRaceScene();
    game::DragRaceManager& manager = *scene.manager;
    race_ = std::make_unique<ActiveRace>(
        ActiveRace{std::move(scene), PlayerControl(manager), std::nullopt,
                   PlayerBot(options_.botSkill, options_.botGrade,
                             options_.seed * 7919u + static_cast<std::uint64_t>(index)),
                   nullptr, RaceResult{}});
    ActiveRace& race = *race_;
    race.result.index = index;
    race.result.shiftGrades.reserve(16);
    current_ = &race.result;
    manager_ = &manager;
    sceneStart_ = Now();
    subscriptions_.push_back(
        manager.m_raceState.m_onStateChange.SubscribeScoped({this, &GameRun::OnRaceState}));
    subscriptions_.push_back(
        manager.m_countdownState.m_onStateChange.SubscribeScoped({this, &GameRun::OnCountdownState}));
    subscriptions_.push_back(manager.m_onHudText.SubscribeScoped({this, &GameRun::OnHudText}));
    subscriptions_.push_back(manager.m_onCarFinished.SubscribeScoped({this, &GameRun::OnCarFinished}));
    if (options_.input) {
        race.script.emplace(*options_.input);
    }
    engine().SetInputHook([this] {
        ActiveRace& active = *race_;
        const double sceneTime = Now() - sceneStart_;
        if (active.script) {
            active.script->Apply(sceneTime, active.control);
        } else {
            active.bot.Act(sceneTime, *manager_, active.control);
        }
    });

    engine().Step(kFrame);  // the scene's first frame: the garage and the main menu are up
    if (options_.autoUpgrade) {
        BuyCheapestUpgrade(race.result);
    }
    content::PressStart(race.scene);
    for (game::RaceCarInfo* car : manager.m_raceCars()) {
        race.player = car->m_isPlayer ? car : race.player;
        game::CarEngine* carEngine = car->m_carEngine.get();
        if (carEngine == nullptr) {
            continue;
        }
        if (activeLanes_ == lanes_.size()) {
            lanes_.push_back(std::make_unique<LaneListener>(LaneListener{this, 0, false, nullptr}));
            lanes_.back()->subscriptions.reserve(4);
        }
        LaneListener& lane = *lanes_[activeLanes_++];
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

bool GameRun::StepRace() {
    if (!race_ || manager_->m_raceState.m_curState() == RaceState::GameOver ||
        Now() - sceneStart_ >= kMaxRaceSeconds) {
        return false;
    }
    engine().Step(kFrame);
    const game::RaceCarInfo* player = race_->player;
    if (player != nullptr && !player->m_isFinished && player->m_carEngine) {
        race_->result.topSpeed =
            std::max(race_->result.topSpeed, player->m_carEngine->m_speed() * kShownSpeed);
    }
    return true;
}

RaceResult GameRun::EndRace() {
    if (!race_) {
        throw std::logic_error("GameRun::EndRace: no race is running");
    }
    engine().SetInputHook({});
    ActiveRace& race = *race_;
    RaceResult& result = race.result;
    auto& carInfo = project().Resolve<game::CarInfo>();
    auto& gold = project().Resolve<game::Player>();
    result.finished = manager_->m_raceState.m_curState() == RaceState::GameOver;
    result.finishPicture = manager_->m_finishScreenShot();
    if (result.finished) {
        result.place = manager_->m_playerPlace();
        result.time = race.player->m_raceTime;
        // Paid by the race manager at game over; the result screen's continue only reloads the scene.
        result.reward = manager_->m_reward();
    } else if (options_.verbose != nullptr) {
        fmt::print(*options_.verbose, "  the player did not finish within {} s\n", kMaxRaceSeconds);
    }
    result.gold = gold.m_goldCount();
    result.speedLevel = carInfo.m_speedUpgrade();
    result.nitroLevel = carInfo.m_nitroUpgrade();
    result.engineLevel = carInfo.m_engineUpgrade();

    // The old scene lives until the reload replaces it; nothing of it may call back meanwhile.
    DetachRace();
    host_->RestartRace(race.scene);
    RaceResult finished = std::move(result);
    race_.reset();
    manager_ = nullptr;
    current_ = nullptr;
    return finished;
}

}  // namespace host::sim
