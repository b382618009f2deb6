#include "content/scenes/RaceScene.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/audio/GameClips.h"
#include "content/cars/CarRoster.h"
#include "content/scenes/RaceScreens.h"
#include "content/scenes/RaceSounds.h"
#include "content/scenes/RaceWorld.h"
#include "engine/audio/AudioClip.h"
#include "engine/log/Log.h"
#include "engine/resources/AssetRead.h"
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

// The countdown's sounds "start3", "start2", "start1", "start0", with the field paths of their tones
// spelt out so a race builds no strings for them.
struct Count {
    std::string_view name, frequency, seconds;
};
constexpr std::array<Count, 4> kCounts{{
    {"start3", "m_startCounterSounds.start3.m_frequency", "m_startCounterSounds.start3.m_seconds"},
    {"start2", "m_startCounterSounds.start2.m_frequency", "m_startCounterSounds.start2.m_seconds"},
    {"start1", "m_startCounterSounds.start1.m_frequency", "m_startCounterSounds.start1.m_seconds"},
    {"start0", "m_startCounterSounds.start0.m_frequency", "m_startCounterSounds.start0.m_seconds"},
}};
using Tones = std::array<std::pair<float, float>, 4>;  // frequency, seconds

// What the race scene and its track read from their settings assets. An asset's record is parsed
// once per data folder and never changes, so reading it again gives the same values and the same
// errors: the values are kept with the records they came from (held, so that a new record is never
// taken for one of them) and read again only when a load gives another record.
struct RaceValues {
    RaceValues(engine::SettingsAsset sceneAsset, engine::SettingsAsset trackAsset)
        : scene(std::move(sceneAsset)), track(std::move(trackAsset)) {}

    engine::SettingsAsset scene;
    engine::SettingsAsset track;
    std::string carsLayerName;
    int carsLayer = 0;
    int laneCount = 0;
    float laneSpacing = 0.0f, finishDistance = 0.0f, slowmotionDistance = 0.0f;
    // Empty where the asset leaves the manager's own value.
    std::optional<float> gameOverDelay, near1CarSoundsVolume, near2CarSoundsVolume;
    std::vector<std::string> screenshotLayers;
    int mainCameraPixelWidth = 0, mainCameraPixelHeight = 0;
    Tones tones{};
};

RaceValues ReadRaceValues(const engine::SettingsAsset& scene, const engine::SettingsAsset& track) {
    RaceValues v(scene, track);
    v.carsLayerName = scene.Get<std::string>("m_carsLayerName");
    v.carsLayer = scene.Get<int>("m_carsLayer");
    if (v.carsLayer < 0 || v.carsLayer >= engine::LayerMask::kLayerCount) {
        throw engine::AssetError(scene.file(), "m_carsLayer", "a layer index lies in 0...31");
    }
    v.laneCount = track.GetInRange<int>("m_laneCount", 1, kMaxLanes);
    v.laneSpacing = track.Get<float>("m_laneSpacing");
    v.finishDistance = track.Get<float>("m_finishDistance");
    v.slowmotionDistance = track.Get<float>("m_slowmotionDistance");
    v.gameOverDelay = scene.Get<std::optional<float>>("m_gameOverDelay", std::nullopt);
    v.near1CarSoundsVolume = scene.Get<std::optional<float>>("m_near1CarSoundsVolume", std::nullopt);
    v.near2CarSoundsVolume = scene.Get<std::optional<float>>("m_near2CarSoundsVolume", std::nullopt);
    v.screenshotLayers = scene.Get<std::vector<std::string>>("m_screenshotLayers");
    v.mainCameraPixelWidth = scene.GetInRange<int>("m_mainCameraPixelWidth", 1, kMaxCameraPixels);
    v.mainCameraPixelHeight = scene.GetInRange<int>("m_mainCameraPixelHeight", 1, kMaxCameraPixels);
    for (std::size_t index = 0; index < kCounts.size(); ++index) {
        const Count& count = kCounts[index];
        const auto frequency = scene.GetInRange<float>(count.frequency, 0.0f, kMaxToneFrequency);
        const auto seconds = scene.GetInRange<float>(count.seconds, 0.0f, kMaxToneSeconds);
        if (!(frequency > 0.0f) || !(seconds > 0.0f)) {
            const std::string path = "m_startCounterSounds." + std::string(count.name);
            throw engine::AssetError(scene.file(), path, "a tone needs a positive frequency and length");
        }
        v.tones[index] = {frequency, seconds};
    }
    return v;
}

const RaceValues& KeptRaceValues() {
    static std::optional<RaceValues> kept;
    const auto scene = engine::SettingsAsset::Load("Race/RaceScene");
    const auto track = engine::SettingsAsset::Load("Race/Track");
    if (!kept || &kept->scene.json() != &scene.json() || &kept->track.json() != &track.json()) {
        kept.reset();
        kept = ReadRaceValues(scene, track);
    }
    return *kept;
}

game::Track& BuildTrack(engine::Scene& scene, const RaceValues& values) {
    const int lanes = values.laneCount;
    const float spacing = values.laneSpacing;
    const float finish = values.finishDistance;
    const float slowmotion = values.slowmotionDistance;
    engine::SceneObject& root = scene.CreateObject("Track");
    game::Track& track = root.AddComponent<game::Track>();
    const float firstLaneX = -0.5f * spacing * static_cast<float>(lanes - 1);
    track.m_spawnPoints.reserve(static_cast<std::size_t>(lanes));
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

// The countdown's sounds: the data folder's clips, or where one cannot be read, a tone as the race
// scene's asset sets it, made only then. Like every clip packed with the game they are made once per
// run, so the sound loading knows them again on each race's scene and reads their replacement files
// only once.
std::array<Clip, 4> CountdownClips(const Tones& tones) {
    struct Made {
        Tones tones{};
        // What the sound loading answered for these tones from the data folder of this generation.
        std::array<Clip, 4> clips;
        std::uint64_t generation = 0;
    };
    static Made made;
    const std::uint64_t generation = engine::Resources::generation();
    if (!made.clips[0] || made.generation != generation || made.tones != tones) {
        for (std::size_t index = 0; index < kCounts.size(); ++index) {
            Clip clip = GameClip(kCounts[index].name, engine::AudioLoadMode::Whole);
            made.clips[index] = clip ? std::move(clip)
                                     : engine::AudioClip::Tone(std::string(kCounts[index].name),
                                                               tones[index].first, tones[index].second);
        }
        made.tones = tones;
        made.generation = generation;
    }
    return made.clips;
}

}  // namespace

void BuildRaceScene(engine::Scene& scene, const RaceLooks* looks) {
    const RaceValues& values = KeptRaceValues();
    const std::string& carsLayerName = values.carsLayerName;
    if (engine::LayerMask::LayerToName(values.carsLayer).empty()) {
        engine::LayerMask::SetLayerName(values.carsLayer, carsLayerName);
    }

    game::Track& track = BuildTrack(scene, values);
    engine::SceneObject& cars = scene.CreateObject("CarsContainer");
    cars.SetActive(false);
    engine::SceneObject& targetMain = scene.CreateObject("CameraTargetMain");
    engine::SceneObject& targetOther = scene.CreateObject("CameraTargetOther");

    engine::SceneObject& managerObject = scene.CreateObject("DragRaceManager");
    game::DragRaceManager& manager = managerObject.AddComponent<game::DragRaceManager>();
    manager.m_track_ = &track;
    manager.m_gameOverDelay = values.gameOverDelay.value_or(manager.m_gameOverDelay);
    manager.m_carsContainer_ = cars.ref();
    manager.m_cameraTargetMain = targetMain.ref();
    manager.m_cameraTargetOther = targetOther.ref();
    manager.m_near1CarSoundsVolume = values.near1CarSoundsVolume.value_or(manager.m_near1CarSoundsVolume);
    manager.m_near2CarSoundsVolume = values.near2CarSoundsVolume.value_or(manager.m_near2CarSoundsVolume);
    manager.m_carsLayerName = carsLayerName;
    for (const std::string& layer : values.screenshotLayers) {
        const int index = engine::LayerMask::NameToLayer(layer);
        if (index < 0) {
            // A misnamed layer (the cars layer, say) leaves the picture without it; the race still runs.
            engine::log::Error(engine::AssetError(values.scene.file(), "m_screenshotLayers",
                                                  "no layer is named \"" + layer + "\"")
                                   .what());
            continue;
        }
        manager.m_screenshotLayerMask |= engine::LayerMask::Bit(index);
    }
    manager.m_mainCameraPixelWidth = values.mainCameraPixelWidth;
    manager.m_mainCameraPixelHeight = values.mainCameraPixelHeight;
    const std::array<Clip, 4> countdown = CountdownClips(values.tones);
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
