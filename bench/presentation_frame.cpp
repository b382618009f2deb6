// A race frame's presentation cost: four cars, each with its animator (the shipped car controller,
// its parameters set every frame as the car view does), two dust and two nitro particle systems and
// four tire-track trails, filmed by a camera brain; then every effect's geometry built into one
// buffer facing that camera. Measured after the effects have filled up (trails at full length), with
// the heap allocations of the measured loop counted (bench/AllocationCounter.h): the goal is none.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/camera/CameraBrain.h"
#include "engine/fx/FxLibrary.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Trail.h"
#include "engine/random/Random.h"
#include "engine/scene/Engine.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCars = 4;

// Hashed at compile time, so the parameter calls in Update pass an integer and no string is hashed
// during a measured frame.
constexpr int kNitro = engine::AnimatorHash("IsNitro");
constexpr int kGear = engine::AnimatorHash("SwitchGear");
constexpr int kQuality = engine::AnimatorHash("SwitchQuality");
constexpr int kBlend = engine::AnimatorHash("SwitchBlend");

// Drives one car down the strip and its presentation the way the car view and effects would.
struct BenchCar : engine::Component {
    // Not owned. Update uses it unchecked, so Race must set it before the first Step.
    engine::Animator* animator = nullptr;
    float speed = 20.0f;
    int frame = 0;
    int lane = 0;
    void Update() override {
        const float dt = time().deltaTime();
        // At 60 steps a second the speed climbs from 20 to about 80 in the 600 warm-up frames and
        // reaches the cap of 90 roughly 100 frames into the measurement.
        speed = std::min(speed + 6.0f * dt, 90.0f);
        transform().Translate({0.0f, 0.0f, -speed * dt}, engine::Space::World);
        ++frame;
        // Integer division cuts the run into blocks of 120 frames and picks one block in three:
        // frames 120 to 239 are on, 240 to 479 off, 480 to 599 on again.
        const bool nitro = (frame / 120) % 3 == 1;
        animator->SetBool(kNitro, nitro);
        // Staggers the shifts so that no frame carries all four: lane 0 shifts at frames 45, 135
        // and 225, lane 3 at 66, 156 and 246. The right side must stay below 90, so lanes above 6
        // would never shift.
        if (frame % 90 == 45 + lane * 7) {
            // Because 90 is a multiple of 5, each lane gets the same value at every shift: 0, 2, 4
            // and 1 for lanes 0 to 3, with blends of 0, 0.5, 1 and 0.25. Both are written before
            // the trigger is set.
            animator->SetInteger(kQuality, frame % 5);
            animator->SetFloat(kBlend, static_cast<float>(frame % 5) * 0.25f);
            animator->SetTrigger(kGear);
        }
    }
};

// Owns the engine and libraries; the particle, trail and brain pointers refer to components held
// by the scene, and Race destroys none of those after construction.
struct Race {
    engine::Engine engine;
    engine::AnimationLibrary animations;
    engine::FxLibrary effects;
    std::vector<engine::ParticleSystem*> particles;
    std::vector<engine::Trail*> trails;
    engine::CameraBrain* brain = nullptr;
    engine::FxMeshBuffer geometry{64 * 1024, 96 * 1024};

    Race() {
        // Seeded before anything is created, so draws from engine::Random repeat each time the
        // library calls the benchmark again and a new Race is built.
        engine::Random::Seed(2024);
        engine::Scene& scene = engine.CreateScene("Race");
        for (int lane = 0; lane < kCars; ++lane) {
            engine::SceneObject& car = scene.CreateObject("Car");
            car.transform().position({3.0f * static_cast<float>(lane), 0.0f, 0.0f});
            // The animator sits here, above CarBase, Body and Bone_top, while BenchCar moves the
            // root, so travel down the strip carries the whole chain along.
            engine::SceneObject& graphics = scene.CreateObject("Graphics", &car.transform());
            engine::SceneObject& base = scene.CreateObject("CarBase", &graphics.transform());
            engine::SceneObject& body = scene.CreateObject("Body", &base.transform());
            body.transform().localPosition({0.0f, 0.45f, 0.0f});
            scene.CreateObject("Bone_top", &body.transform());
            engine::Animator& animator = graphics.AddComponent<engine::Animator>();
            animator.controller(animations.Controller("Anim/Car"));
            animator.SetTrigger("Start");
            BenchCar& driver = car.AddComponent<BenchCar>();
            driver.animator = &animator;
            driver.lane = lane;

            const std::array<engine::Vector3, 4> wheels = {
                {{-0.8f, 0.0f, 1.3f}, {0.8f, 0.0f, 1.3f}, {-0.8f, 0.0f, -1.3f}, {0.8f, 0.0f, -1.3f}}};
            for (int i = 0; i < 2; ++i) {
                engine::SceneObject& dust = scene.CreateObject("Dust", &car.transform());
                // Picks the last two wheels: i = 0 gives x = -0.8 and i = 1 gives x = 0.8, both at
                // z = -1.3.
                dust.transform().localPosition(wheels[static_cast<std::size_t>(2 + i)]);
                auto& system = dust.AddComponent<engine::ParticleSystem>();
                system.settings(effects.ParticleSystem("Fx/Dust"));
                // Must follow the settings call, since the rate is derived from the system's
                // maximum: a maximum of 200 gives a rate of 50.
                system.emissionRate(static_cast<float>(system.maxParticles()) * 0.25f);  // power 1
                system.Play();
                particles.push_back(&system);

                engine::SceneObject& nitro = scene.CreateObject("Nitro", &car.transform());
                // The car travels towards negative z, so z = 2.2 puts the flames at its trailing
                // end.
                nitro.transform().localPosition({(i == 0 ? -0.4f : 0.4f), 0.3f, 2.2f});
                auto& flame = nitro.AddComponent<engine::ParticleSystem>();
                flame.settings(effects.ParticleSystem("Fx/Nitro"));
                flame.Play();
                particles.push_back(&flame);
            }
            for (const engine::Vector3& wheel : wheels) {
                engine::SceneObject& track = scene.CreateObject("Track", &car.transform());
                track.transform().localPosition(wheel);
                track.transform().rotation(engine::Quaternion::Euler(90.0f, 180.0f, 0.0f));
                auto& trail = track.AddComponent<engine::Trail>();
                trail.settings(effects.Trail("Fx/TireTrack"));
                trails.push_back(&trail);
            }
        }
        engine::SceneObject& rig = scene.CreateObject("RaceCamera");
        auto& camera = rig.AddComponent<engine::VirtualCamera>();
        // Root 0 is the car of lane 0, because the cars are created first and their parts are
        // children. Creating another root object before them would change the camera's target. The
        // offset of z = 4 keeps the camera behind the car.
        camera.follow(&scene.GetRootObjects()[0]->transform(), {5.0f, 2.5f, 4.0f});
        camera.lookAt(&scene.GetRootObjects()[0]->transform(), {0.0f, 0.8f, 0.0f});
        brain = &scene.CreateObject("Main Camera").AddComponent<engine::CameraBrain>();
    }

    void Frame() {
        // Steps before reading the brain, so the geometry faces this frame's camera rather than
        // the previous one.
        engine.Step(kFrame);
        const engine::FxView view{brain->output().position, brain->output().rotation};
        // The trails and particle systems all append to this one buffer; without the clear,
        // geometry would pile up from frame to frame.
        geometry.Clear();
        for (const engine::Trail* trail : trails) {
            trail->BuildGeometry(view, geometry);
        }
        for (const engine::ParticleSystem* system : particles) {
            system->BuildGeometry(view, geometry);
        }
        benchmark::DoNotOptimize(geometry.vertexCount());
    }
};

void BM_PresentationRaceFrame(benchmark::State& state) {
    Race race;
    for (int i = 0; i < 600; ++i) {  // ten seconds: trails at full length, particle counts steady
        race.Frame();
    }
    // Taken after the warm-up, so allocations from building the scene and filling the effects are
    // left out.
    const long long before = bench::allocations;
    for (auto _ : state) {
        race.Frame();
    }
    const double iterations = static_cast<double>(state.iterations());
    // C++17 evaluates the right side of an assignment first, so an allocation for the new counter
    // entry is not counted. For example, 50 allocations over 1000 iterations report 0.05.
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocations - before) / iterations;
    // The figures from here on describe the state after the last frame, not an average over the
    // run.
    int live = 0;
    for (const engine::ParticleSystem* system : race.particles) {
        live += system->particleCount();
    }
    int points = 0;
    for (const engine::Trail* trail : race.trails) {
        points += trail->pointCount();
    }
    state.counters["particles"] = live;
    state.counters["trail_points"] = points;
    state.counters["vertices"] = static_cast<double>(race.geometry.vertexCount());
    // Reported beside the vertex count, so that a run whose buffer was cut short is not read as
    // the full load.
    state.counters["truncated"] = race.geometry.truncated() ? 1 : 0;
}
BENCHMARK(BM_PresentationRaceFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
