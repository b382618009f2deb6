/*
 * Builds a small but complete race scene and steps it at a fixed frame rate. The constructor fills
 * the store and loads the settings, binds the project services, then creates the track, HUD,
 * result screen and manager and injects them through a scene container. A test then calls
 * StartRace and RevUntilCountdown, and moves time on with Frames or StepUntil. The accessors find
 * cars by lane through the manager's list, so they need a race that has been started.
 */
#include "tests/game/race/RaceFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "engine/prefs/DevicePreferences.h"
#include "engine/random/Random.h"
#include "engine/scene/LayerMask.h"
#include "engine/ui/Text.h"
#include "game/presentation/CarView.h"
#include "game/progress/AllCars.h"
#include "game/progress/CarData.h"
#include "game/progress/CarInfo.h"
#include "game/progress/GameSettings.h"
#include "game/progress/Player.h"
#include "game/race/CarEngine.h"
#include "game/race/CarPlayer.h"
#include "game/race/DragRaceManager.h"
#include "game/race/RaceCarInfo.h"
#include "game/race/Track.h"
#include "game/ui/GameOverView.h"
#include "game/ui/HUDView.h"

namespace game::test {

namespace {
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCarsLayer = 8;

// The factory captures the settings by shared pointer, so they outlive this function and each car
// made from the template shares the same object.
engine::Template PlainCar(int id) {
    auto settings = std::make_shared<CarSettings>();
    settings->m_id = id;
    return engine::Template{
        "Car" + std::to_string(id),
        [settings](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
            engine::SceneObject& root = scene.CreateObject("Car", parent);
            root.AddComponent<CarData>(settings);
            root.AddComponent<CarEngine>();
            root.AddComponent<CarView>();
            scene.CreateObject("CarBase", &root.transform());
            return root;
        }};
}

// The process id keeps parallel test runs apart, and the counter keeps fixtures within one process
// apart. Removing the folder first clears what an earlier process with the same id may have left.
// Only the path is returned; the folder is not created here.
std::filesystem::path NewStoreFolder() {
    static std::atomic<int> counter{0};
    const auto folder = std::filesystem::temp_directory_path() /
                        ("race-fixture-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(folder);
    return folder;
}
}  // namespace

CarAIConfig RaceFixtureOptions::DefaultAiConfig() {
    CarAIConfig config;
    // Rises evenly with its input from 0.6 at 0 to 1.0 at 8, so an input of 4 gives 0.8. The curve
    // below gives 0.55 at the same point.
    config.m_difficultCurve = engine::KeyframeCurve::Linear(0.0f, 0.6f, 8.0f, 1.0f);
    config.m_transmissionDifficultCurve = engine::KeyframeCurve::Linear(0.0f, 0.2f, 8.0f, 0.9f);
    return config;
}

// Strength scales gear power and acceleration alone; drag and nitro stay equal. The default high
// engine, with strength 2, thus has gear powers 8, 16, 24 and 30 against 4, 8, 12 and 15 for the
// low one.
CarEngineSettings RaceFixtureOptions::QuickEngine(float strength) {
    CarEngineSettings s;
    s.m_gearPower = {4.0f * strength, 8.0f * strength, 12.0f * strength, 15.0f * strength};
    s.m_gearAcceleration = {3.0f * strength, 4.0f * strength, 3.0f * strength, 2.0f * strength};
    s.m_drag = 0.05f;
    s.m_sqrDrag = 0.002f;
    s.m_nitroScaleAcceleration = 1.5f;
    s.m_nitroAdditionalSpeed = 2.0f;
    return s;
}

RaceFixture::RaceFixture(RaceFixtureOptions opts) : options(std::move(opts)), storeFolder(NewStoreFolder()) {
    // The path comes first, because prepareStore writes through the device preferences, and
    // LoadSettings comes last, so that it reads what prepareStore wrote.
    engine::SetDevicePreferencesPath(storeFolder / "prefs.sqlite");
    if (options.prepareStore) {
        options.prepareStore();
    }
    GameSettings::m_Instance().LoadSettings();
    // A fixed seed makes the random choices of a race repeat from run to run.
    engine::Random::Seed(7);
    // This name is registered whatever the options say. The manager gets options.carsLayerName
    // instead, so a test can hand it a name that was not registered here.
    engine::LayerMask::SetLayerName(kCarsLayer, "Cars");

    std::vector<CarTemplate> cars;
    for (int id = 1; id <= options.rosterSize; ++id) {
        engine::Template car = PlainCar(id);
        // A second settings object, apart from the one PlainCar gives to CarData. Both must carry
        // the same id, or the roster entry and the spawned car would disagree.
        auto settings = std::make_shared<CarSettings>();
        settings->m_id = id;
        cars.push_back({std::move(car), settings});
    }
    allCars = std::make_shared<AllCars>(std::move(cars));
    project = std::make_unique<engine::di::Container>();
    CarInstaller carInstaller;
    project->Install(carInstaller);
    TransmissionUpProbabilityInstaller probability{TransmissionUpProbability::Settings{}};
    project->Install(probability);
    CarAIConfigInstaller aiInstaller{options.aiConfig};
    project->Install(aiInstaller);
    // Held in a member declared ahead of project, so it is destroyed after that container, unlike
    // the other installers, which end with their scope. Lane and engines are copied or passed on
    // here, once.
    dragRaceInstaller = std::make_unique<DragRaceInstaller>(
        allCars, options.playerLane, std::make_shared<const CarEngineSettings>(options.low),
        std::make_shared<const CarEngineSettings>(options.high));
    project->Install(*dragRaceInstaller);
    if (options.installPlayer) {
        PlayerInstaller playerInstaller;
        project->Install(playerInstaller);
    }
    // Start follows the last Install, the optional Player included.
    project->Start();
    allCars->m_allCarsById();

    scene = &engine.CreateScene("Race");
    sceneContainer = project->CreateSceneContainer();
    {
        // The batch spans the whole block, so the references set below and the injection at the
        // end are in place before it closes.
        engine::Engine::AwakeBatch batch(engine);
        engine::SceneObject& trackObject = scene->CreateObject("Track");
        Track& track = trackObject.AddComponent<Track>();
        for (int lane = 0; lane < options.lanes; ++lane) {
            engine::SceneObject& spawn =
                scene->CreateObject("Lane" + std::to_string(lane), &trackObject.transform());
            // Lanes lie 3 units apart on x: lane 0 at 0, lane 3 at 9.
            spawn.transform().position({3.0f * static_cast<float>(lane), 0.0f, 0.0f});
            track.m_spawnPoints.push_back(spawn.ref());
        }
        engine::SceneObject& finish = scene->CreateObject("Finish", &trackObject.transform());
        // Cars race towards negative z. With the default options the finish is at -60 and the
        // slow-motion point at -50, ten units before it.
        finish.transform().position({0.0f, 0.0f, -options.finishDistance});
        track.m_finishPoint = finish.ref();
        engine::SceneObject& slow = scene->CreateObject("SlowMotion", &trackObject.transform());
        slow.transform().position({0.0f, 0.0f, -options.slowmotionDistance});
        track.m_slowmotionPoint = slow.ref();

        engine::SceneObject& container = scene->CreateObject("CarsContainer");
        container.SetActive(false);
        cameraTargetMain = &scene->CreateObject("CameraTargetMain");
        cameraTargetOther = &scene->CreateObject("CameraTargetOther");

        engine::SceneObject& hudObject = scene->CreateObject("HUD");
        hud = &hudObject.AddComponent<HUDView>();
        engine::SceneObject& centerText = scene->CreateObject("CenterText", &hudObject.transform());
        hud->_dragRaceSphetophor = &centerText.AddComponent<engine::Text>();
        centerText.SetActive(false);
        hud->_timeText =
            &scene->CreateObject("TimeText", &hudObject.transform()).AddComponent<engine::Text>();
        // The HUD stays hidden until StartRace shows it.
        hudObject.SetActive(false);
        engine::SceneObject& gameOverObject = scene->CreateObject("GameOver");
        gameOver = &gameOverObject.AddComponent<GameOverView>();
        gameOver->_raceTimeText =
            &scene->CreateObject("RaceTime", &gameOverObject.transform()).AddComponent<engine::Text>();
        gameOverObject.SetActive(false);

        engine::SceneObject& managerObject = scene->CreateObject("DragRaceManager");
        manager = &managerObject.AddComponent<DragRaceManager>();
        manager->m_hudView = hud;
        manager->m_track_ = &track;
        manager->m_gameOverView = gameOver;
        manager->m_carsContainer_ = container.ref();
        manager->m_cameraTargetMain = cameraTargetMain->ref();
        manager->m_cameraTargetOther = cameraTargetOther->ref();
        manager->m_carsLayerName = options.carsLayerName;
        manager->m_mainCameraPixelWidth = options.cameraWidth;
        manager->m_mainCameraPixelHeight = options.cameraHeight;
        DragRaceManagerInstaller& installer = managerObject.AddComponent<DragRaceManagerInstaller>();
        installer.m_dragRaceManager = manager;
        // The installer needs its manager set before this call. InjectScene comes last, when the
        // bindings and all the scene's objects exist.
        sceneContainer->Install(installer);
        sceneContainer->InjectScene(*scene);
    }
    Frames(1);
}

// The scene is unloaded here because the containers, being members, are still alive until the body
// ends. The error code overload keeps a failed delete from throwing out of the destructor.
RaceFixture::~RaceFixture() {
    engine.UnloadScene(*scene);
    std::error_code ignored;
    std::filesystem::remove_all(storeFolder, ignored);
}

void RaceFixture::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        engine.Step(kFrame);
    }
}

// Tests done() before each step, so a condition that already holds costs no frame, and one met on
// the last step still counts as success. The limit is in engine time, not wall time, and can be
// passed by up to a frame.
bool RaceFixture::StepUntil(const std::function<bool()>& done, float maxSeconds) {
    const float end = Now() + maxSeconds;
    while (!done()) {
        if (Now() > end) {
            return false;
        }
        engine.Step(kFrame);
    }
    return true;
}

void RaceFixture::StartRace() {
    hud->gameObject().SetActive(true);
    manager->StartRace();
}

// The gas is pressed and not released here. A failed ASSERT leaves only this function: the failure
// is recorded, but the calling test goes on.
void RaceFixture::RevUntilCountdown() {
    Player().PushGas();
    ASSERT_TRUE(StepUntil([this] {
        return manager->m_countdownState.m_curState() == DragRaceManager::CountdownState::Started;
    }));
}

// The index in m_raceCars is the lane. A lane without a car, a negative one included, makes at()
// throw.
RaceCarInfo& RaceFixture::Car(int lane) const {
    return *manager->m_raceCars().at(static_cast<std::size_t>(lane));
}

// Uses the lane in options, which the installer received at construction. Changing
// options.playerLane later would move this lookup but not the player's car.
CarEngine& RaceFixture::PlayerEngine() const {
    return *Car(options.playerLane).m_carEngine;
}

CarPlayer& RaceFixture::Player() const {
    return *Car(options.playerLane).GetComponent<CarPlayer>();
}

CarView& RaceFixture::View(int lane) const {
    return *Car(lane).GetComponent<CarView>();
}

}  // namespace game::test
