#include "content/scenes/RaceScene.h"

#include <array>
#include <memory>
#include <string>

#include "content/cars/CarRoster.h"
#include "content/scenes/RaceWorld.h"
#include "engine/audio/AudioClip.h"
#include "engine/resources/SettingsAsset.h"
#include "engine/scene/Engine.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/RemoteConfig.h"
#include "engine/ui/Text.h"
#include "game/progress/AllCars.h"
#include "game/progress/CarInfo.h"
#include "game/progress/Player.h"
#include "game/race/CarAIConfig.h"
#include "game/race/DragRaceManager.h"
#include "game/race/RaceInstallers.h"
#include "game/race/Track.h"
#include "game/race/TransmissionUpProbability.h"
#include "game/ui/GameOverView.h"
#include "game/ui/HUDView.h"

namespace content {

RaceServices::RaceServices(WorldModels* models)
    : allCars_(LoadAllCars(models)),
      dragRace_(std::make_unique<game::DragRaceInstaller>(
          game::DragRaceInstaller::FromAsset("Race/DragRaceInstaller", allCars_))) {}

RaceServices::~RaceServices() = default;

void RaceServices::Install(engine::di::Container& project) {
    game::PlayerInstaller player;
    project.Install(player);
    game::CarInstaller car;
    project.Install(car);
    auto probability =
        game::TransmissionUpProbabilityInstaller::FromAsset("Race/TransmissionUpProbabilityInstaller");
    project.Install(probability);
    game::CarAIConfigInstaller ai(game::CarAIConfig::FromAsset("Race/CarAIConfig"));
    project.Install(ai);
    project.Install(*dragRace_);
    project.Bind<engine::RemoteConfig>().FromInstance(std::make_unique<engine::RemoteConfig>());
}

namespace {

game::Track& BuildTrack(engine::Scene& scene) {
    const auto asset = engine::SettingsAsset::Load("Race/Track");
    const int lanes = asset.Get<int>("m_laneCount");
    if (lanes < 1) {
        throw engine::AssetError(asset.file(), "m_laneCount", "a track needs at least one lane");
    }
    const auto spacing = asset.Get<float>("m_laneSpacing");
    const auto finish = asset.Get<float>("m_finishDistance");
    const auto slowmotion = asset.Get<float>("m_slowmotionDistance");
    engine::SceneObject& root = scene.CreateObject("Track");
    game::Track& track = root.AddComponent<game::Track>();
    const float firstLaneX = -0.5f * spacing * static_cast<float>(lanes - 1);
    for (int lane = 0; lane < lanes; ++lane) {
        engine::SceneObject& spawn =
            scene.CreateObject("SpawnPoint" + std::to_string(lane), &root.transform());
        spawn.transform().position({firstLaneX + spacing * static_cast<float>(lane), 0.0f, 0.0f});
        track.m_spawnPoints.push_back(spawn.ref());
    }
    engine::SceneObject& finishPoint = scene.CreateObject("FinishPoint", &root.transform());
    finishPoint.transform().position({0.0f, 0.0f, -finish});
    track.m_finishPoint = finishPoint.ref();
    engine::SceneObject& slowmotionPoint = scene.CreateObject("SlowmotionPoint", &root.transform());
    slowmotionPoint.transform().position({0.0f, 0.0f, -slowmotion});
    track.m_slowmotionPoint = slowmotionPoint.ref();
    return track;
}

// The result screen's texts: time, place, reward, multiplier and the four rows of the places table.
void BuildGameOverTexts(engine::Scene& scene, game::GameOverView& view) {
    engine::Transform* root = &view.transform();
    const auto text = [&](const char* name, engine::Transform* parent) {
        return engine::Ref<engine::Text>(scene.CreateObject(name, parent).AddComponent<engine::Text>());
    };
    view._raceTimeText = text("RaceTime", root);
    view._placeText = text("Place", root);
    view._rewardText = text("Reward", root);
    view._multiplierText = text("Multiplier", root);
    for (int row = 0; row < 4; ++row) {
        engine::SceneObject& container = scene.CreateObject("Row" + std::to_string(row), root);
        view._topPlaces.push_back({container.ref(), text("Nikname", &container.transform()),
                                   text("RaceTime", &container.transform())});
    }
    view._top4PlaceText = text("Place", &view._topPlaces[3].m_container->transform());
}

using Clip = std::shared_ptr<const engine::AudioClip>;

// The countdown's built-in tones "start3", "start2", "start1", "start0". Like every clip packed with
// the game they are made once per run, so the sound loading knows them again on each race's scene
// and reads their replacement files only once.
const std::array<Clip, 4>& CountdownClips(const engine::SettingsAsset& settings) {
    static const std::array<Clip, 4> clips = [&settings] {
        std::array<Clip, 4> made;
        for (int count = 3; count >= 0; --count) {
            const std::string name = "start" + std::to_string(count);
            const std::string path = "m_startCounterSounds." + name;
            const auto frequency = settings.Get<float>(path + ".m_frequency");
            const auto seconds = settings.Get<float>(path + ".m_seconds");
            if (!(frequency > 0.0f) || !(seconds > 0.0f)) {
                throw engine::AssetError(settings.file(), path,
                                         "a tone needs a positive frequency and length");
            }
            made[static_cast<std::size_t>(3 - count)] = engine::AudioClip::Tone(name, frequency, seconds);
        }
        return made;
    }();
    return clips;
}

}  // namespace

void BuildRaceScene(engine::Scene& scene, const RaceLooks* looks) {
    const auto settings = engine::SettingsAsset::Load("Race/RaceScene");

    const std::string carsLayerName = settings.Get<std::string>("m_carsLayerName");
    const int carsLayer = settings.Get<int>("m_carsLayer");
    if (carsLayer < 0 || carsLayer >= engine::LayerMask::kLayerCount) {
        throw engine::AssetError(settings.file(), "m_carsLayer", "a layer index lies in 0...31");
    }
    if (engine::LayerMask::LayerToName(carsLayer).empty()) {
        engine::LayerMask::SetLayerName(carsLayer, carsLayerName);
    }

    game::Track& track = BuildTrack(scene);
    engine::SceneObject& cars = scene.CreateObject("CarsContainer");
    cars.SetActive(false);
    engine::SceneObject& targetMain = scene.CreateObject("CameraTargetMain");
    engine::SceneObject& targetOther = scene.CreateObject("CameraTargetOther");

    engine::SceneObject& hudObject = scene.CreateObject("HUD");
    game::HUDView& hud = hudObject.AddComponent<game::HUDView>();
    engine::SceneObject& centerText = scene.CreateObject("DragRaceSphetophor", &hudObject.transform());
    hud._dragRaceSphetophor = &centerText.AddComponent<engine::Text>();
    centerText.SetActive(false);
    hud._timeText =
        &scene.CreateObject("TimeText", &hudObject.transform()).AddComponent<engine::Text>("0.00");
    hudObject.SetActive(false);

    engine::SceneObject& gameOverObject = scene.CreateObject("GameOver");
    game::GameOverView& gameOver = gameOverObject.AddComponent<game::GameOverView>();
    BuildGameOverTexts(scene, gameOver);
    gameOverObject.SetActive(false);

    engine::SceneObject& managerObject = scene.CreateObject("DragRaceManager");
    game::DragRaceManager& manager = managerObject.AddComponent<game::DragRaceManager>();
    manager.m_hudView = hud;
    manager.m_track_ = &track;
    manager.m_gameOverView = gameOver;
    manager.m_gameOverDelay = settings.Get<float>("m_gameOverDelay", manager.m_gameOverDelay);
    manager.m_carsContainer_ = cars.ref();
    manager.m_cameraTargetMain = targetMain.ref();
    manager.m_cameraTargetOther = targetOther.ref();
    manager.m_near1CarSoundsVolume =
        settings.Get<float>("m_near1CarSoundsVolume", manager.m_near1CarSoundsVolume);
    manager.m_near2CarSoundsVolume =
        settings.Get<float>("m_near2CarSoundsVolume", manager.m_near2CarSoundsVolume);
    manager.m_carsLayerName = carsLayerName;
    for (const std::string& layer : settings.Get<std::vector<std::string>>("m_screenshotLayers")) {
        const int index = engine::LayerMask::NameToLayer(layer);
        if (index < 0) {
            throw engine::AssetError(settings.file(), "m_screenshotLayers",
                                     "no layer is named \"" + layer + "\"");
        }
        manager.m_screenshotLayerMask |= engine::LayerMask::Bit(index);
    }
    manager.m_mainCameraPixelWidth = settings.Get<int>("m_mainCameraPixelWidth");
    manager.m_mainCameraPixelHeight = settings.Get<int>("m_mainCameraPixelHeight");
    const std::array<Clip, 4>& countdown = CountdownClips(settings);
    manager.m_startCounterSound3 = countdown[0];
    manager.m_startCounterSound2 = countdown[1];
    manager.m_startCounterSound1 = countdown[2];
    manager.m_startCounterSound0 = countdown[3];

    // The scene manager installs it into the scene's container.
    managerObject.AddComponent<game::DragRaceManagerInstaller>().m_dragRaceManager = &manager;

    if (looks != nullptr) {
        BuildRaceWorld(scene, *looks, manager, targetMain);
    }
}

RaceScene FindRaceScene(const engine::SceneHandle& handle) {
    RaceScene race;
    race.scene = handle.scene();
    if (race.scene != nullptr) {
        race.manager = race.scene->FindObjectOfType<game::DragRaceManager>(true);
        race.hud = race.scene->FindObjectOfType<game::HUDView>(true);
        race.gameOver = race.scene->FindObjectOfType<game::GameOverView>(true);
    }
    return race;
}

void PressStart(const RaceScene& race) {
    race.hud->gameObject().SetActive(true);
    race.manager->StartRace();
}

}  // namespace content
