// A race frame's presentation with four cars as the game draws them: the generated models, each car
// with its car view (controller, eight sound sources), effects master, two dust systems, nitro flames,
// wing streaks, tire-track trackers on the driven wheels with their marks, body shake and shadow, driven by
// the real drive model through every gear; then the effects' geometry built facing the camera, as the
// renderer does for each camera (RenderQueue::Build, without a GPU).
//
// BM_RaceFramePresentation: the whole frame (rules and presentation) and the geometry.
// BM_RaceFrameRulesOnly: the same cars without their presentation, to tell the presentation's share.
// Both are measured after 15 seconds of racing (top gear, trails at full length, nitro burning), with
// the heap allocations of the measured loop counted: the goal is none.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "content/cars/CarPresentation.h"
#include "content/cars/CarRoster.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/di/Container.h"
#include "engine/fx/FxLibrary.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Trail.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Model.h"
#include "engine/render/RenderQueue.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Engine.h"
#include "game/race/CarEngine.h"
#include "game/race/CarEngineByLevel.h"
#include "game/race/CarEngineSettings.h"
#include "game/race/DragRaceManager.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCars = 4;

// Shifts at a rev value that gives a Cool grade now and then, so nitro starts and ends.
struct Shifter : engine::Component {
    game::CarEngine* carEngine = nullptr;
    float at = 0.9f;
    void Update() override {
        if (carEngine->m_transmissionValue() >= at && carEngine->CanGearUp()) {
            carEngine->TransmissionUp();
        }
    }
};

game::CarEngineSettings QuickEngine() {
    game::CarEngineSettings s;
    s.m_gearPower = {6.0f, 12.0f, 18.0f, 24.0f, 30.0f};
    s.m_gearAcceleration = {6.0f, 6.0f, 5.0f, 4.0f, 3.0f};
    s.m_drag = 0.05f;
    s.m_sqrDrag = 0.002f;
    s.m_nitroScaleAcceleration = 1.5f;
    s.m_nitroAdditionalSpeed = 2.0f;
    return s;
}

struct Race {
    engine::Engine engine;
    engine::Scene& scene = engine.CreateScene("Race");
    engine::AnimationLibrary animations;
    engine::FxLibrary effects;
    std::unique_ptr<content::CarPresentationKit> kit;
    std::vector<engine::Model> models;
    engine::di::Container container;
    game::DragRaceManager* manager = nullptr;
    std::vector<game::CarEngine*> engines;
    engine::Camera* camera = nullptr;
    engine::RenderQueue queue;
    engine::CameraView view;

    explicit Race(bool presentation) {
        engine::log::SetStderrLevel(engine::LogLevel::Error);
        engine::Random::Seed(2024);
        if (presentation) {
            kit = std::make_unique<content::CarPresentationKit>(animations, effects);
        }
        {
            engine::Engine::AwakeBatch batch(engine);
            manager = &scene.CreateObject("DragRaceManager").AddComponent<game::DragRaceManager>();
            manager->m_carsLayerName = "Default";
        }
        container.Bind<game::DragRaceManager>().FromInstance(*manager);
        const auto engineData =
            std::make_shared<const game::CarEngineByLevel>(QuickEngine(), QuickEngine(), 0.0f, 0.0f, 0.0f);
        for (int lane = 0; lane < kCars; ++lane) {
            const std::string asset = "Car0" + std::to_string(lane + 1);
            models.push_back(
                engine::LoadModel(engine::Resources::DataFolder() / ("Models/" + asset + ".glb")));
        }
        for (int lane = 0; lane < kCars; ++lane) {
            const std::string asset = "Car0" + std::to_string(lane + 1);
            engine::Engine::AwakeBatch batch(engine);
            engine::SceneObject& root = scene.CreateObject(asset);
            root.transform().SetPositionAndRotation({3.5f * static_cast<float>(lane) - 5.25f, 0.0f, 0.0f},
                                                    engine::Quaternion::Euler(0.0f, 180.0f, 0.0f));
            auto& carEngine = root.AddComponent<game::CarEngine>();
            carEngine.SetEngine(engineData);
            engine::InstantiateModel(models[static_cast<std::size_t>(lane)], scene, &root.transform(),
                                     "CarBase");
            if (kit) {
                kit->AddTo(scene, root,
                           content::ReadCarSettings(engine::SettingsAsset::Load("Cars/" + asset)));
            }
            auto& shifter = root.AddComponent<Shifter>();
            shifter.carEngine = &carEngine;
            shifter.at = 0.78f + 0.05f * static_cast<float>(lane);
            container.InjectObject(root);
            engines.push_back(&carEngine);
        }
        engine::SceneObject& rig = scene.CreateObject("RaceCamera");
        auto& virtualCamera = rig.AddComponent<engine::VirtualCamera>();
        virtualCamera.follow(&engines.back()->transform(), {4.0f, 2.5f, 8.0f});
        virtualCamera.lookAt(&engines.back()->transform(), {-2.0f, 0.8f, -6.0f});
        engine::SceneObject& main = scene.CreateObject("Main Camera");
        camera = &main.AddComponent<engine::Camera>();
        camera->screenSize({1280.0f, 720.0f});
        main.AddComponent<engine::CameraBrain>();
        engine.Step(kFrame);
        manager->m_raceState.m_curState(game::DragRaceManager::RaceState::Starting);
        manager->m_raceState.m_curState(game::DragRaceManager::RaceState::Racing);
        for (game::CarEngine* carEngine : engines) {
            carEngine->SetEnabled(true);
        }
    }

    void Frame() {
        engine.Step(kFrame);
        queue.Collect(engine);
        queue.Build(*camera, view);
        benchmark::DoNotOptimize(view.effectGeometry->vertexCount());
    }
};

void Run(benchmark::State& state, bool presentation) {
    Race race(presentation);
    for (int i = 0; i < 60 * 15; ++i) {
        race.Frame();
    }
    if (presentation) {
        for (game::CarEngine* carEngine : race.engines) {
            carEngine->m_onStartNitro.Say();  // the flames burn through the measurement
        }
        race.Frame();  // lighting them adds their systems to the render queue once
    }
    const long long before = bench::allocations;
    for (auto _ : state) {
        race.Frame();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocations - before) / iterations;
    int particles = 0;
    for (const engine::ParticleSystem* system : race.scene.FindObjectsOfType<engine::ParticleSystem>()) {
        particles += system->particleCount();
    }
    int points = 0;
    for (const engine::Trail* trail : race.scene.FindObjectsOfType<engine::Trail>()) {
        points += trail->pointCount();
    }
    state.counters["particles"] = particles;
    state.counters["trail_points"] = points;
    state.counters["effect_vertices"] = static_cast<double>(race.view.effectGeometry->vertexCount());
    state.counters["gear"] = race.engines.front()->m_transmission();
}

void BM_RaceFramePresentation(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_RaceFramePresentation)->Unit(benchmark::kMicrosecond);

void BM_RaceFrameRulesOnly(benchmark::State& state) {
    Run(state, false);
}
BENCHMARK(BM_RaceFrameRulesOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
