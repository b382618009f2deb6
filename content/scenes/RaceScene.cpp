#include "content/scenes/RaceScene.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "content/audio/GameClips.h"
#include "content/cars/CarRoster.h"
#include "content/scenes/RaceScreens.h"
#include "content/scenes/RaceSounds.h"
#include "content/scenes/RaceWorld.h"
#include "engine/audio/AudioClip.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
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

RaceServices::RaceServices(WorldModels* models, const CarPresentationKit* presentation)
    : allCars_(LoadAllCars(models, presentation)),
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

// More lanes than a screen shows side by side is a typo, and each lane is a car to build.
constexpr int kMaxLanes = 16;
// A countdown tone is a beep; minutes of it would be a typo that costs memory.
constexpr float kMaxToneSeconds = 10.0f;
constexpr float kMaxToneFrequency = 20000.0f;
// The largest camera a phone or desktop has; the finish picture is limited to 2048 anyway.
constexpr int kMaxCameraPixels = 16384;

game::Track& BuildTrack(engine::Scene& scene) {
    const auto asset = engine::SettingsAsset::Load("Race/Track");
    const int lanes = asset.GetInRange<int>("m_laneCount", 1, kMaxLanes);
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

using Clip = std::shared_ptr<const engine::AudioClip>;

// The countdown's sounds "start3", "start2", "start1", "start0": the data folder's clips, or where one
// cannot be read, a tone as the race scene's asset sets it. Like every clip packed with the game they
// are made once per run, so the sound loading knows them again on each race's scene and reads their
// replacement files only once. The asset is checked on every build all the same.
std::array<Clip, 4> CountdownClips(const engine::SettingsAsset& settings) {
    struct Count {
        std::string_view name, frequency, seconds;
    };
    // From "start3" down to "start0"; the field paths are spelt out so a race builds no strings for them.
    static constexpr std::array<Count, 4> kCounts{{
        {"start3", "m_startCounterSounds.start3.m_frequency", "m_startCounterSounds.start3.m_seconds"},
        {"start2", "m_startCounterSounds.start2.m_frequency", "m_startCounterSounds.start2.m_seconds"},
        {"start1", "m_startCounterSounds.start1.m_frequency", "m_startCounterSounds.start1.m_seconds"},
        {"start0", "m_startCounterSounds.start0.m_frequency", "m_startCounterSounds.start0.m_seconds"},
    }};
    struct Made {
        std::array<std::pair<float, float>, 4> tones{};  // frequency, seconds
        std::array<Clip, 4> tonesMade;
        // What the sound loading answered for these tones from the data folder of this generation.
        std::array<Clip, 4> clips;
        std::uint64_t generation = 0;
    };
    static Made made;
    std::array<std::pair<float, float>, 4> tones{};
    for (std::size_t index = 0; index < kCounts.size(); ++index) {
        const Count& count = kCounts[index];
        const auto frequency = settings.GetInRange<float>(count.frequency, 0.0f, kMaxToneFrequency);
        const auto seconds = settings.GetInRange<float>(count.seconds, 0.0f, kMaxToneSeconds);
        if (!(frequency > 0.0f) || !(seconds > 0.0f)) {
            const std::string path = "m_startCounterSounds." + std::string(count.name);
            throw engine::AssetError(settings.file(), path, "a tone needs a positive frequency and length");
        }
        tones[index] = {frequency, seconds};
    }
    const std::uint64_t generation = engine::Resources::generation();
    if (!made.tonesMade[0] || made.tones != tones) {
        for (std::size_t index = 0; index < kCounts.size(); ++index) {
            made.tonesMade[index] = engine::AudioClip::Tone(std::string(kCounts[index].name),
                                                            tones[index].first, tones[index].second);
        }
        made.tones = tones;
        made.generation = 0;
    }
    if (made.generation != generation) {
        for (std::size_t index = 0; index < kCounts.size(); ++index) {
            made.clips[index] =
                GameClip(kCounts[index].name, engine::AudioLoadMode::Whole, made.tonesMade[index]);
        }
        made.generation = generation;
    }
    return made.clips;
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

    engine::SceneObject& managerObject = scene.CreateObject("DragRaceManager");
    game::DragRaceManager& manager = managerObject.AddComponent<game::DragRaceManager>();
    manager.m_track_ = &track;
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
            // A misnamed layer (the cars layer, say) leaves the picture without it; the race still runs.
            engine::log::Error(engine::AssetError(settings.file(), "m_screenshotLayers",
                                                  "no layer is named \"" + layer + "\"")
                                   .what());
            continue;
        }
        manager.m_screenshotLayerMask |= engine::LayerMask::Bit(index);
    }
    manager.m_mainCameraPixelWidth = settings.GetInRange<int>("m_mainCameraPixelWidth", 1, kMaxCameraPixels);
    manager.m_mainCameraPixelHeight =
        settings.GetInRange<int>("m_mainCameraPixelHeight", 1, kMaxCameraPixels);
    const std::array<Clip, 4> countdown = CountdownClips(settings);
    manager.m_startCounterSound3 = countdown[0];
    manager.m_startCounterSound2 = countdown[1];
    manager.m_startCounterSound1 = countdown[2];
    manager.m_startCounterSound0 = countdown[3];

    AddRaceScreens(scene, manager);
    // After the screens: the sounds reach into the garage they built.
    AddRaceSounds(scene, manager);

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
    if (RaceScreens* screens = FindRaceScreens(race.scene);
        screens != nullptr && screens->ClickButton("StartButton")) {
        return;
    }
    race.hud->gameObject().SetActive(true);
    race.manager->StartRace();
}

}  // namespace content
