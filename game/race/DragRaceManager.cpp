/*
 * Runs one drag race from filling the lanes to paying the reward. StartRace creates the cars,
 * gives them their engine parameters and starts a routine that waits for the player to rev, counts
 * down and releases the engines. Finish triggers then append to _finishedCars, whose order is the
 * placing, and once the player is in it Update lets a delay run out before GameOver saves and
 * pays. m_raceState moves from Starting through Racing and PlayerFinished to GameOver and decides
 * what Update and GetRaceTime do. Cars race towards smaller z, and _raceCars and _finishedCars
 * hold plain pointers to components on those cars.
 */
#include "game/race/DragRaceManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "engine/audio/AudioSource.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/di/Container.h"
#include "engine/math/MathUtil.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Engine.h"
#include "engine/scene/LayerMask.h"
#include "engine/services/RemoteConfig.h"
#include "engine/time/Time.h"
#include "game/audio/AudioResources.h"
#include "game/core/Log.h"
#include "game/presentation/CarView.h"
#include "game/progress/AllCars.h"
#include "game/progress/CarInfo.h"
#include "game/progress/GameSettings.h"
#include "game/progress/Player.h"
#include "game/race/CarAI.h"
#include "game/race/CarAIConfig.h"
#include "game/race/CarEngine.h"
#include "game/race/CarPlayer.h"
#include "game/race/DragRaceInfo.h"
#include "game/race/RaceCarInfo.h"
#include "game/race/RaceRules.h"
#include "game/race/TransmissionUpProbability.h"
#include "game/ui/GameOverView.h"
#include "game/ui/HUDView.h"
#include "game/util/IntMath.h"
#include "game/util/SceneObjectExtension.h"

namespace game {

namespace {
// A half turn about the vertical axis, so a template facing positive z is spawned facing negative
// z, the direction Update treats as ahead.
const engine::Quaternion kCarRotation = engine::Quaternion::Euler(0.0f, 180.0f, 0.0f);

float WorldZ(const engine::SceneObject& object) {
    return object.transform().position().z;
}
}  // namespace

// Gives sound to the player's lane and the two lanes numbered just below it. With the player in
// lane 2, lane 2 plays at full scale, lane 1 at near2CarSoundsVolume and lane 0 at
// near1CarSoundsVolume, so "near1" is the farther car. Lane 3 is disabled although its scale stays
// 1, which is why callers need both results. A scale under 0.001 also disables the lane.
DragRaceManager::LaneSounds DragRaceManager::GetLaneSounds(std::int32_t lane, std::int32_t playerLane,
                                                           float near1CarSoundsVolume,
                                                           float near2CarSoundsVolume) {
    float volumeScale = 1.0f;
    if (lane == playerLane - 2) {
        volumeScale = near1CarSoundsVolume;
    } else if (lane == playerLane - 1) {
        volumeScale = near2CarSoundsVolume;
    }
    const bool nearPlayer = lane == playerLane || lane == playerLane - 1 || lane == playerLane - 2;
    return {nearPlayer && volumeScale >= 0.001f, volumeScale};
}

void DragRaceManager::Inject(engine::di::Container& container) {
    _container = &container;
    _dragRaceInfo = &container.Resolve<DragRaceInfo>("DragRaceManager");
    _carAIConfig = &container.Resolve<CarAIConfig>("DragRaceManager");
    _carInfo = &container.Resolve<CarInfo>("DragRaceManager");
    _allCars = &container.Resolve<AllCars>("DragRaceManager");
    _transmissionUpProbability = &container.Resolve<TransmissionUpProbability>("DragRaceManager");
    // These three are optional and may stay null. Each use checks for that: without them the
    // rewards use their built-in defaults, no gold is paid and no finish picture is drawn.
    _remoteConfig = container.TryResolve<engine::RemoteConfig>();
    _player = container.TryResolve<Player>();
    _renderer = container.TryResolve<engine::Renderer>();
}

void DragRaceManager::Awake() {
    if (m_carsLayerName.empty()) {
        Log::Error("Cars Layer Name is empty", &gameObject());
    } else {
        const int layer = engine::LayerMask::NameToLayer(m_carsLayerName);
        // The index is translated back to a name, so a lookup that answers with some other layer
        // is reported too. Nothing is stored: CreateCars looks the name up again and skips the
        // layer change if the index is negative.
        if (layer < 0 || engine::LayerMask::LayerToName(layer) != m_carsLayerName) {
            Log::Error("Cars Layer Name (" + m_carsLayerName + ") not found", &gameObject());
        }
    }
    for (auto* sound :
         {&m_startCounterSound0, &m_startCounterSound1, &m_startCounterSound2, &m_startCounterSound3}) {
        // The routine is this manager's, so the field outlives every answer.
        StartRoutine(AudioResources::GetAudio(
            *sound, [sound](AudioResources::Clip clip) { *sound = std::move(clip); }));
    }
    if (_carInfo != nullptr) {
        _onLevelChanged =
            _carInfo->m_onLevelChanged.SubscribeScoped({this, &DragRaceManager::OnLevelChanged});
    }
    ON_CREATE.Say(this);
}

// Remembers how many games had been played at the latest level change. StartRace subtracts this
// from the current count: a change at 12 games and a start at 15 evaluates the difficulty curve at
// 3.
void DragRaceManager::OnLevelChanged(std::int32_t /*level*/) {
    GameSettings& settings = GameSettings::m_Instance();
    settings.m_upgradeGameIndex.SetAndSave(settings.m_gamesCount.m_value);
}

// CreateCars has to come first, since the engine assignment and SetEnableForEveryone below both
// walk the _raceCars list it fills. The level fractions, the opponents' engine and the player's
// engine are all worked out once per race, so an upgrade made later does not reach cars that are
// already set up.
void DragRaceManager::StartRace() {
    Log::Info("Drag race start");
    CreateCars();
    if (engine::Component* garage = m_garageMenuView.get()) {
        garage->gameObject().SetActive(false);
    }
    if (engine::SceneObject* container = m_carsContainer_.get()) {
        container->SetActive(true);
    }
    _finishedCars.clear();

    // The opponents share one set of parameters, never above the player's levels in any of the three
    // and at least the difficulty times them.
    const GameSettings& settings = GameSettings::m_Instance();
    // Widened to 64 bits before subtracting, so two distant counts cannot overflow; the curve then
    // takes the result as a float.
    const auto racesSinceUpgrade = static_cast<float>(
        static_cast<std::int64_t>(settings.m_gamesCount.m_value) - settings.m_upgradeGameIndex.m_value);
    const float difficulty = engine::Clamp01(_carAIConfig->m_difficultCurve.Evaluate(racesSinceUpgrade));
    // Each level gets its own draw, so opponents may be weak in one and strong in another. With
    // difficulty 0.6 and a player level of 0.5, an opponent level lands between 0.3 and 0.5. The
    // clamp above keeps the lower bound from exceeding 1.
    const float rE = engine::Random::Range(difficulty, 1.0f);
    const float rS = engine::Random::Range(difficulty, 1.0f);
    const float rN = engine::Random::Range(difficulty, 1.0f);
    // Cast before dividing so the fraction is not lost to integer division; an upgrade at its
    // maximum gives 1.
    const float engineLevel = static_cast<float>(_carInfo->m_engineUpgrade()) / CarInfo::MAX_ENGINE_LEVEL;
    const float speedLevel = static_cast<float>(_carInfo->m_speedUpgrade()) / CarInfo::MAX_SPEED_LEVEL;
    const float nitroLevel = static_cast<float>(_carInfo->m_nitroUpgrade()) / CarInfo::MAX_NITRO_LEVEL;
    const CarEngineSettings& low = _dragRaceInfo->m_carEngineLowSettings();
    const CarEngineSettings& high = _dragRaceInfo->m_carEngineHighSettings();
    const auto enemyEngine = std::make_shared<const CarEngineByLevel>(low, high, engineLevel * rE,
                                                                      speedLevel * rS, nitroLevel * rN);
    const auto playerEngine =
        std::make_shared<const CarEngineByLevel>(low, high, engineLevel, speedLevel, nitroLevel);
    for (RaceCarInfo* car : _raceCars) {
        if (CarEngine* carEngine = car->m_carEngine.get()) {
            carEngine->SetEngine(car == _playerRaceInfo ? playerEngine : enemyEngine);
        }
    }

    // Leaving None lets Update begin following the leading opponent during the countdown, while
    // GetRaceTime still answers 0.
    m_raceState.m_curState(RaceState::Starting);
    StartRoutine(RaceStartRoutine());
    // The engines are held until RaceStartRoutine enables them. That routine waits at least one
    // frame first, so this call cannot undo its work.
    SetEnableForEveryone(false);
    if (engine::VirtualCamera* camera = m_garageCamera.get()) {
        camera->gameObject().SetActive(false);
    }
    if (engine::VirtualCamera* camera = m_raceCamera.get()) {
        camera->gameObject().SetActive(true);
    }
}

// Puts one car in each usable lane and records them in _raceCars in lane order. A lane with no
// spawn point or no available car is skipped, so a position in _raceCars may differ from the lane
// number. _playerRaceInfo stays null when no player car could be made.
void DragRaceManager::CreateCars() {
    Log::Info("Create cars for drag race");
    _raceCars.clear();
    _playerRaceInfo = nullptr;
    GameSettings& settings = GameSettings::m_Instance();
    // Starts with the player's pick and grows with each random draw, so no opponent repeats the
    // player's chosen car or another opponent's.
    std::vector<std::int32_t> usedIds{settings.m_pickedCarId.m_value};
    const Track* track = m_track_.get();
    engine::SceneObject* container = m_carsContainer_.get();
    if (track == nullptr || container == nullptr) {
        Log::Error("DragRaceManager: the track or the cars container is not set", &gameObject());
        return;
    }
    // One car a lane; the finishers are some of them.
    _raceCars.reserve(track->m_spawnPoints.size());
    // StartRace clears this list later, but clearing a vector keeps its capacity, so the
    // reservation still serves the finishers.
    _finishedCars.reserve(track->m_spawnPoints.size());
    const std::int32_t playerLane = _dragRaceInfo->m_playerPosition();
    // Set-up goes on after this error: no lane matches, so the cars created are all opponents.
    if (playerLane < 0 || playerLane >= static_cast<std::int32_t>(track->m_spawnPoints.size())) {
        Log::Error(fmt::format("DragRaceManager: the player's lane {} is not one of the track's {} lanes",
                               playerLane, track->m_spawnPoints.size()),
                   &gameObject());
    }
    const int carsLayer = engine::LayerMask::NameToLayer(m_carsLayerName);
    for (std::size_t index = 0; index < track->m_spawnPoints.size(); ++index) {
        const auto lane = static_cast<std::int32_t>(index);
        const engine::SceneObject* spawnPoint = track->m_spawnPoints[index].get();
        if (spawnPoint == nullptr) {
            Log::Error(fmt::format("DragRaceManager: spawn point {} is not set", lane), &gameObject());
            continue;
        }
        const engine::Vector3 position = spawnPoint->transform().position();
        const bool isPlayer = lane == playerLane;
        engine::SceneObject* car = nullptr;
        if (isPlayer) {
            const CarTemplate* picked = _allCars->m_allCarsById().Find(settings.m_pickedCarId.m_value);
            if (picked == nullptr) {
                Log::Error(
                    fmt::format("Picked car id {} is not in the roster", settings.m_pickedCarId.m_value),
                    &gameObject());
                // An unknown pick falls back to a random roster car, which still becomes the
                // player's car below.
                car = InstantiateRandomCarAtPositionAndRotation(lane, position, kCarRotation, usedIds);
            } else {
                car = &_container->Instantiate(picked->m_template, gameObject().scene(), position,
                                               kCarRotation, &container->transform());
            }
            if (car == nullptr) {
                continue;
            }
            _container->AddComponent<CarPlayer>(*car);
            car->tag("Player");
            m_playerCar_ = car;
            AttachCameraTarget(m_cameraTargetMain.get(), *car);
        } else {
            car = InstantiateRandomCarAtPositionAndRotation(lane, position, kCarRotation, usedIds);
            if (car == nullptr) {
                continue;
            }
            _container->AddComponent<CarAI>(*car);
            // Each opponent takes over the one shared target, so the last one created holds it
            // until Update moves it to the leader.
            AttachCameraTarget(m_cameraTargetOther.get(), *car);
        }
        if (carsLayer >= 0) {
            SceneObjectExtension::SetLayerRecursively(*car, carsLayer);
        }
        RaceCarInfo& info = _container->AddComponent<RaceCarInfo>(*car);
        // Holds the lane, not the index in _raceCars, because Update passes it to SpawnZ and
        // skipped lanes would shift an index.
        info.m_id = lane;
        info.m_isPlayer = isPlayer;
        // May be null; position lookups then fall back to the object's own z, and the engine loops
        // pass over this car.
        info.m_carEngine = car->GetComponent<CarEngine>();
        if (isPlayer) {
            _playerRaceInfo = &info;
        }
        if (CarView* view = car->GetComponent<CarView>()) {
            const LaneSounds sounds =
                GetLaneSounds(lane, playerLane, m_near1CarSoundsVolume, m_near2CarSoundsVolume);
            view->CreateDragCar(sounds.enabled, sounds.volumeScale, !isPlayer);
        }
        _raceCars.push_back(&info);
    }
    // A second pass is needed because the left neighbour, at i + 1, does not exist yet while car i
    // is being created. Neighbours are taken from the list, so empty lanes close up: with cars in
    // lanes 0, 1 and 3, the car in lane 3 is the left neighbour of the one in lane 1.
    for (std::size_t i = 0; i < _raceCars.size(); ++i) {
        CarView* view = _raceCars[i]->GetComponent<CarView>();
        if (view == nullptr) {
            continue;
        }
        CarView* left = i + 1 < _raceCars.size() ? _raceCars[i + 1]->GetComponent<CarView>() : nullptr;
        CarView* right = i > 0 ? _raceCars[i - 1]->GetComponent<CarView>() : nullptr;
        view->SetCarViews(left, right);
    }
}

// Draws an unused roster car, adds its id to listOfId and creates it under the cars container.
// Returns null, with nothing added, when no id is free. The container must be set, which
// CreateCars checks before it gets here.
engine::SceneObject* DragRaceManager::InstantiateRandomCarAtPositionAndRotation(
    std::int32_t indexPos, engine::Vector3 position, engine::Quaternion rotation,
    std::vector<std::int32_t>& listOfId) {
    const CarsById& cars = _allCars->m_allCarsById();
    const std::int32_t minId = _allCars->m_minId();
    const std::int32_t maxId = _allCars->m_maxId();
    // Redraw until an unused id comes up. A roster with fewer free cars than lanes (or with gaps in its
    // ids) would make that loop endless, so the free ids are counted first.
    const auto isFree = [&](std::int32_t id) {
        return std::find(listOfId.begin(), listOfId.end(), id) == listOfId.end() && cars.Contains(id);
    };
    bool anyFree = false;
    for (std::int32_t id = minId; id <= maxId && !anyFree; ++id) {
        anyFree = isFree(id);
    }
    if (!anyFree) {
        Log::Error(fmt::format("No free car in the roster for lane {}", indexPos), &gameObject());
        return nullptr;
    }
    std::int32_t id = 0;
    do {
        // The upper bound is one past the last id, so that maxId itself can be drawn: ids 1 to 5
        // are requested as 1 and 6.
        id = engine::Random::Range(minId, maxId + 1);
    } while (!isFree(id));
    listOfId.push_back(id);
    // Find needs no null check, since isFree has accepted only ids that the roster contains.
    return &_container->Instantiate(cars.Find(id)->m_template, gameObject().scene(), position, rotation,
                                    &m_carsContainer_->transform());
}

void DragRaceManager::AttachCameraTarget(engine::SceneObject* target, engine::SceneObject& car) {
    if (target == nullptr) {
        return;
    }
    // Reparented without keeping the world position, then zeroed, so the target sits at the car's
    // origin and moves with it.
    target->transform().SetParent(&car.transform(), false);
    target->transform().localPosition(engine::Vector3::zero());
}

void DragRaceManager::SetEnableForEveryone(bool enable) {
    Log::Info(enable ? "Set Engine enable for everyone to True" : "Set Engine enable for everyone to False");
    for (RaceCarInfo* car : _raceCars) {
        if (CarEngine* carEngine = car->m_carEngine.get()) {
            carEngine->SetEnabled(enable);
        }
    }
}

engine::Routine DragRaceManager::RaceStartRoutine() {
    Log::Info("Race start");
    co_await RaceStartCounter();
    // No wait separates these three steps, so no Update falls between the switch to Racing and the
    // new start time.
    SetEnableForEveryone(true);
    m_raceState.m_curState(RaceState::Racing);
    _raceStartTime = time().timeAsDouble();
}

// Has two stages before the count: the gauge must first be rising, then pass 0.55. Once the first
// is met it is not checked again, so revs may drop and climb back without starting over.
// CountdownState::Started is set only when the count itself begins.
engine::Routine DragRaceManager::RaceStartCounter() {
    co_await engine::NextFrame{};
    const CarEngine* player = _playerRaceInfo != nullptr ? _playerRaceInfo->m_carEngine.get() : nullptr;
    const auto gauge = [player] { return player != nullptr ? player->m_transmissionValue() : 0.0f; };
    // The player has started to rev: the gauge rose since the previous frame and reads at least 0.1.
    float previous = gauge();
    // Both conditions must hold in the same frame: a step from 0.05 to 0.08 rises but is too low,
    // while 0.08 to 0.12 passes. A gauge resting at 0.3 does not pass, because it is not rising.
    while (!(gauge() > previous && gauge() >= 0.1f)) {
        previous = gauge();
        co_await engine::NextFrame{};
    }
    while (gauge() <= 0.55f) {
        co_await engine::NextFrame{};
    }
    m_countdownState.m_curState(CountdownState::Started);
    ShowHudText("3");
    PlayStartCounterSound(m_startCounterSound3);
    co_await engine::WaitSeconds{1.0f};
    ShowHudText("2");
    PlayStartCounterSound(m_startCounterSound2);
    co_await engine::WaitSeconds{1.0f};
    ShowHudText("1");
    PlayStartCounterSound(m_startCounterSound1);
    co_await engine::WaitSeconds{1.0f};
    ShowHudText("GO");
    // Nothing is awaited after GO, so RaceStartRoutine goes on to release the engines as soon as
    // this routine ends.
    PlayStartCounterSound(m_startCounterSound0);
}

// The clips are requested in Awake and arrive through callbacks, so one may still be null here.
// That count step is then silent and the countdown keeps its timing.
void DragRaceManager::PlayStartCounterSound(const std::shared_ptr<const engine::AudioClip>& clip) {
    engine::AudioSource* source = m_startCounterSound.get();
    if (source != nullptr && clip != nullptr) {
        source->PlayOneShot(clip);
    }
}

// The event is sent even without a HUD, so its listeners get each countdown and shift text either
// way.
void DragRaceManager::ShowHudText(const std::string& text, engine::Color textColor) {
    if (HUDView* hud = m_hudView.get()) {
        hud->ShowText(text, textColor, 1.0f);
    }
    m_onHudText.Say(text, textColor);
}

// Reads 0 until the race is running and keeps counting after the player finishes, which gives
// later opponents their own times.
float DragRaceManager::GetRaceTime() const {
    const RaceState state = m_raceState.m_curState();
    if (state == RaceState::None || state == RaceState::Starting) {
        return 0.0f;
    }
    // Subtracted as doubles and narrowed afterwards: after 100,000 seconds of uptime a float clock
    // would move in steps of about 0.008 seconds, too coarse for close finishes.
    return static_cast<float>(time().timeAsDouble() - _raceStartTime);
}

void DragRaceManager::Update() {
    const RaceState state = m_raceState.m_curState();
    if (state == RaceState::None || state == RaceState::GameOver) {
        return;
    }
    // The camera's second target follows the leading opponent (the first in lane order on a tie).
    RaceCarInfo* leader = nullptr;
    // Smaller z is further ahead, so the search starts at infinity: of cars at -35 and -40, the
    // second leads. The strict comparison keeps the earlier lane on a tie.
    float leaderZ = std::numeric_limits<float>::infinity();
    const engine::SceneObject* playerCar = m_playerCar_.get();
    for (RaceCarInfo* car : _raceCars) {
        if (&car->gameObject() == playerCar) {
            continue;
        }
        const CarEngine* carEngine = car->m_carEngine.get();
        const float z = carEngine != nullptr ? carEngine->m_worldZ() : WorldZ(car->gameObject());
        if (z < leaderZ) {
            leaderZ = z;
            leader = car;
        }
    }
    engine::SceneObject* cameraTarget = m_cameraTargetOther.get();
    // Attaching resets the local position, so it is done only when the leader has changed, not
    // each frame.
    if (leader != nullptr && cameraTarget != nullptr &&
        cameraTarget->transform().parent() != &leader->transform()) {
        AttachCameraTarget(cameraTarget, leader->gameObject());
    }

    if (_playerRaceInfo == nullptr) {
        return;
    }
    if (!_playerRaceInfo->m_isFinished) {
        if (HUDView* hud = m_hudView.get()) {
            hud->m_raceTime(GetRaceTime());
            if (const Track* track = m_track_.get()) {
                // Progress from the player's own spawn point to the finish. With a spawn at 0 and
                // a finish at -400, a car at -100 reads 0.25.
                hud->m_playerRaceValue(
                    engine::InverseLerp(track->SpawnZ(_playerRaceInfo->m_id), track->FinishZ(), PlayerZ()));
            }
        }
        return;
    }
    // Reached only after the player has finished. With 0.05 seconds left and frames of 0.02, the
    // delay reads 0.03, 0.01 and then -0.01, so the third frame ends the race. GameOver changes
    // the state, and the check at the top then keeps this from running again.
    _gameOverDelay -= time().deltaTime();
    if (_gameOverDelay <= 0.0f) {
        GameOver();
    }
}

// Needs a non-null _playerRaceInfo, which Update has checked before calling.
float DragRaceManager::PlayerZ() const {
    const CarEngine* carEngine = _playerRaceInfo->m_carEngine.get();
    return carEngine != nullptr ? carEngine->m_worldZ() : WorldZ(_playerRaceInfo->gameObject());
}

RaceCarInfo* DragRaceManager::GetCarInfoByEngine(const CarEngine& car) const {
    for (RaceCarInfo* info : _raceCars) {
        if (info->m_carEngine.get() == &car) {
            return info;
        }
    }
    return nullptr;
}

void DragRaceManager::OnFinishTrigger(CarEngine& car) {
    RaceCarInfo* info = GetCarInfoByEngine(car);
    if (info == nullptr) {
        Log::Assertion("Can't find car engine");
        return;
    }
    // The first crossing decides place and time. Cars that GenerateFakeData has already placed are
    // in the list as well, so one that reaches the line after the results is turned away here.
    if (std::find(_finishedCars.begin(), _finishedCars.end(), info) != _finishedCars.end()) {
        Log::Assertion("Re-crossing the finish line");
        return;
    }
    // Added before the logging below, so the list's size is the place just taken: 2 means second.
    // The time is also stored before m_onCarFinished is sent, so listeners receive a complete
    // entry.
    _finishedCars.push_back(info);
    info->m_isFinished = true;
    info->m_raceTime = GetRaceTime();
    m_onCarFinished.Say(info);
    if (info->m_isPlayer) {
        Log::FormatInfo("Player is finish at {0} position", _finishedCars.size());
        if (HUDView* hud = m_hudView.get()) {
            hud->m_raceTime(info->m_raceTime);
        }
        _gameOverDelay = m_gameOverDelay;
        // Taken before the state changes, so the picture shows the scene as it was before anything
        // reacts to PlayerFinished.
        KeepScreenShot();
        m_raceState.m_curState(RaceState::PlayerFinished);
        gameObject().engine().time().timeScale(1.0f);
    } else {
        Log::FormatInfo("Enemy is finish at {0} position", _finishedCars.size());
    }
}

void DragRaceManager::OnSlowMotionTrigger(CarEngine& car) {
    const RaceCarInfo* info = GetCarInfoByEngine(car);
    if (info != nullptr && info->m_isPlayer && !_isSlowmotion) {
        _isSlowmotion = true;
    }
}

void DragRaceManager::KeepScreenShot() {
    // Without a renderer the camera counts as absent, but the picture size is still worked out
    // below from the configured pixel size and stored.
    engine::Camera* camera = _renderer != nullptr ? m_mainCamera.get() : nullptr;
    std::int32_t cameraWidth = m_mainCameraPixelWidth;
    std::int32_t cameraHeight = m_mainCameraPixelHeight;
    if (camera != nullptr && camera->targetTexture() == nullptr) {
        // The camera may not have drawn yet (a headless picture); it draws on the renderer's screen.
        camera->screenSize(_renderer->screenSize());
    }
    if (camera != nullptr && camera->pixelWidth() > 0 && camera->pixelHeight() > 0) {
        cameraWidth = camera->pixelWidth();
        cameraHeight = camera->pixelHeight();
    }
    const auto [width, height] = RaceRules::FinishPictureSize(cameraWidth, cameraHeight);
    _finishScreenShotWidth = width;
    _finishScreenShotHeight = height;
    if (camera == nullptr) {
        return;
    }
    // Drawn once into a target of the picture's size, only the screenshot layers, then copied out; the
    // camera gets its own mask and output back and the target goes.
    const std::uint32_t mask = camera->cullingMask();
    // Holding the old output here keeps it alive while the camera points at the temporary target.
    // Mask and output are both restored at the end whether or not the pixels could be read, so a
    // return added in between would leave the camera drawing only the screenshot layers off
    // screen.
    std::shared_ptr<engine::RenderTarget> output = camera->targetTexture();
    auto target = std::make_shared<engine::RenderTarget>(width, height, 24);
    camera->cullingMask(m_screenshotLayerMask);
    camera->targetTexture(target);
    _renderer->RenderCamera(*camera);
    engine::Bitmap picture;
    // On failure _finishScreenShot keeps its previous value, and GameOver passes that on to the
    // view.
    if (_renderer->ReadPixels(*target, picture)) {
        _finishScreenShot = std::make_shared<engine::Texture>(std::move(picture), "FinishScreenShot");
    }
    camera->cullingMask(mask);
    camera->targetTexture(std::move(output));
}

void DragRaceManager::GameOver() {
    Log::Info("Game Over");
    if (GameOverView* view = m_gameOverView.get()) {
        view->gameObject().SetActive(true);
    }
    if (HUDView* hud = m_hudView.get()) {
        hud->gameObject().SetActive(false);
    }
    // The race's end is one operation: the record, the games count, the base reward and the learned
    // shift table reach the disk together, so a killed game never counts a race without its reward.
    GameSettings::WriteGroup group;
    // The group above has to exist before this first save and last until SaveData at the end, so
    // it spans the whole rest of the function.
    SaveRecord();
    GameSettings& settings = GameSettings::m_Instance();
    // Counted at the end of a race, so the first race after an upgrade starts with a difference of
    // 0 and the next with 1. At the largest int the count stays put instead of wrapping to a
    // negative number.
    settings.m_gamesCount.SetAndSave(int_math::SaturatingAdd(settings.m_gamesCount.m_value, 1));
    // Has to run before the view is filled, so that the table has its rows. It only appends, so
    // the player's place is the same before and after it.
    GenerateFakeData();
    // Update calls GameOver only once the player has finished, so the search succeeds; index 0
    // becomes place 1.
    const auto playerIndex =
        std::find(_finishedCars.begin(), _finishedCars.end(), _playerRaceInfo) - _finishedCars.begin();
    _playerPlace = static_cast<std::int32_t>(playerIndex) + 1;
    // Opponents have kept driving through the game-over delay; their engines stop only now, after
    // the results are fixed.
    SetEnableForEveryone(false);
    _reward =
        RaceRules::Reward(FirstPlaceAward(), LevelRewardMultiplier(), _carInfo->m_carLevel(), _playerPlace);
    // Paid here rather than on the result screen, which may never be left alive; the rewarded ad there
    // adds the rest of its multiple.
    if (_player != nullptr) {
        _player->m_goldCount(int_math::SaturatingAdd(_player->m_goldCount(), _reward));
    }
    if (GameOverView* view = m_gameOverView.get()) {
        view->FillGameData(_finishedCars, *_playerRaceInfo, _playerPlace, _reward);
        view->UpdateIcon(_finishScreenShot);
    }
    m_raceState.m_curState(RaceState::GameOver);
    _transmissionUpProbability->SaveData();
}

// Remote values come from outside: a reward is positive, and a million gold a race is far past any
// tuning (a thousand races of the largest award still fit the balance's int).
constexpr std::int32_t kMaxFirstPlaceAward = 1'000'000;
// The reward rule limits the multiplier to 0...1000 anyway; beyond that a value is a mistake.
constexpr float kMaxLevelRewardMultiplier = 1000.0f;

// The last two arguments are the accepted range, from 1 up to the limit above. Without a remote
// configuration the award is 500.
std::int32_t DragRaceManager::FirstPlaceAward() const {
    constexpr std::int32_t kDefault = 500;
    return _remoteConfig != nullptr
               ? _remoteConfig->GetInt("FirstPlaceAward", kDefault, 1, kMaxFirstPlaceAward)
               : kDefault;
}

// Unlike the award, the multiplier may be 0. Without a remote configuration it is 30.
float DragRaceManager::LevelRewardMultiplier() const {
    constexpr float kDefault = 30.0f;
    return _remoteConfig != nullptr
               ? _remoteConfig->GetFloat("LevelRewardMultiplier", kDefault, 0.0f, kMaxLevelRewardMultiplier)
               : kDefault;
}

void DragRaceManager::SaveRecord() {
    GameSettings& settings = GameSettings::m_Instance();
    const float record = settings.m_timeRecord.m_value;
    const float time = _playerRaceInfo->m_raceTime;
    // A stored value under 0.01 means there is no record yet, so the first finish is taken
    // whatever its time. After that only a strictly shorter time counts: with 12.4 stored, another
    // 12.4 changes nothing.
    if (time < record || record < 0.01f) {
        Log::FormatInfo("Set record {}", time);
        settings.m_timeRecord.SetAndSave(time);
    }
}

// Fills the result table up to four places with cars that have not finished, in lane order and not
// by how far they have come. With fewer cars in the race the table stays shorter. An empty list is
// refused because the times build on the last finisher.
void DragRaceManager::GenerateFakeData() {
    if (_finishedCars.size() > 3 || _finishedCars.empty()) {
        return;
    }
    for (RaceCarInfo* car : _raceCars) {
        if (car->m_isFinished) {
            continue;
        }
        car->m_isFinished = true;
        // Each gap is added to the newest entry, so the times keep rising down the list: 10.0 may
        // be followed by 10.3 and then 10.8.
        car->m_raceTime = _finishedCars.back()->m_raceTime + engine::Random::Range(0.1f, 0.6f);
        _finishedCars.push_back(car);
        // Sent just as for a real finish, so listeners cannot tell the two apart.
        m_onCarFinished.Say(car);
        if (_finishedCars.size() >= 4) {
            break;
        }
    }
}

}  // namespace game
