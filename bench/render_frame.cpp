// One race frame at 1280 x 720 on the OpenGL ES renderer (Mesa's software rasteriser through SDL's
// offscreen driver): four car-sized models and the strip's scenery. Measures the engine's own work to
// find, cull and sort the frame, the whole submission to the driver, and the frame with read-back,
// which waits for the rasteriser. Counters: draw calls, triangles and heap allocations per frame
// (bench/AllocationCounter.h); a steady frame should allocate nothing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "bench/AllocationCounter.h"
#include "engine/backend/gles/GlesRenderer.h"
#include "engine/backend/sdl/PngFile.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkyGradient.h"
#include "engine/render/StaticBatch.h"
#include "engine/scene/Engine.h"

namespace {

using namespace engine;

// A closed, smooth blob of about 2 × segments² triangles, for a car body's share of a low-poly model.
std::shared_ptr<Mesh> Blob(int segments, Vector3 size) {
    auto mesh = std::make_shared<Mesh>("Blob");
    for (int i = 0; i <= segments; ++i) {
        const float v = PI * static_cast<float>(i) / static_cast<float>(segments);
        for (int j = 0; j <= segments; ++j) {
            const float u = 2.0f * PI * static_cast<float>(j) / static_cast<float>(segments);
            const Vector3 n(std::sin(v) * std::cos(u), std::cos(v), std::sin(v) * std::sin(u));
            mesh->vertices.push_back(Scale(n, size * 0.5f));
            mesh->normals.push_back(n);
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
            const std::uint32_t a = i * row + j, b = a + row;
            mesh->indices.insert(mesh->indices.end(), {a, a + 1, b, b, a + 1, b + 1});
        }
    }
    mesh->RecalculateBounds();
    return mesh;
}

struct Frame {
    explicit Frame(benchmark::State* state = nullptr, int width = 1280, int height = 720) : state_(state) {
        WindowOptions options;
        options.offscreen = true;
        options.width = width;
        options.height = height;
        platform = std::make_unique<SdlPlatform>(options);
        renderer = std::make_unique<GlesRenderer>();
        renderer->screenSize(platform->drawableSize());
        Build();
    }

    // Objects of one name share their material, as a model's nodes do.
    MeshRenderer& Add(const char* name, std::shared_ptr<Mesh> mesh, Color color, Vector3 position,
                      Transform* parent = nullptr) {
        SceneObject& object = scene.CreateObject(name, parent);
        object.transform().localPosition(position);
        std::shared_ptr<Material>& material = materials[name];
        if (!material) {
            material = std::make_shared<Material>(name, color);
        }
        return object.AddComponent<MeshRenderer>(std::move(mesh), material);
    }

    void Build() {
        SceneObject& sun = scene.CreateObject("Sun");
        sun.transform().eulerAngles({50.0f, -30.0f, 0.0f});
        sun.AddComponent<Light>();
        auto& settings = scene.CreateObject("RenderSettings").AddComponent<RenderSettings>();
        settings.fog(true);
        settings.fogStartDistance(150.0f);
        settings.fogEndDistance(600.0f);
        scene.CreateObject("Sky").AddComponent<SkyGradient>();

        // Four cars on their lanes, each a body, a cabin, four wheels and two exhausts.
        const auto body = Blob(24, {1.9f, 0.9f, 4.4f});
        const auto cabin = Blob(12, {1.5f, 0.7f, 2.0f});
        const auto wheel = Blob(10, {0.35f, 0.7f, 0.7f});
        const auto exhaust = primitives::Box({0.12f, 0.12f, 0.3f});
        for (int lane = 0; lane < 4; ++lane) {
            SceneObject& car = scene.CreateObject("Car");
            car.transform().position({-4.5f + 3.0f * static_cast<float>(lane), 0.0f, 10.0f + 2.0f * lane});
            Transform* root = &car.transform();
            Add("Body", body, Color(0.8f, 0.1f * lane, 0.1f, 1.0f), {0.0f, 0.6f, 0.0f}, root);
            Add("Cabin", cabin, Color(0.2f, 0.2f, 0.3f, 1.0f), {0.0f, 1.1f, -0.3f}, root);
            for (const Vector3 at : {Vector3(-0.9f, 0.35f, 1.3f), Vector3(0.9f, 0.35f, 1.3f),
                                     Vector3(-0.9f, 0.35f, -1.3f), Vector3(0.9f, 0.35f, -1.3f)}) {
                Add("Wheel", wheel, Color::black(), at, root);
            }
            Add("Exhaust_L", exhaust, Color::gray(), {-0.4f, 0.3f, -2.2f}, root);
            Add("Exhaust_R", exhaust, Color::gray(), {0.4f, 0.3f, -2.2f}, root);
        }
        // The strip: 1,000 units of tarmac, lane lines in 12-unit dashes, barriers, a lamp post every 25
        // units on each side, distance boards every 100, two stands and a horizon band; built as separate
        // objects (as a model's nodes are) and merged by material, as the race scene does.
        Transform* track = &scene.CreateObject("Track").transform();
        Add("Strip", primitives::Plane(12.0f, 1000.0f), Color(0.25f, 0.25f, 0.27f, 1.0f),
            {0.0f, 0.0f, 500.0f}, track);
        const auto dash = primitives::Plane(0.15f, 12.0f);
        for (int line = 0; line < 5; ++line) {
            for (int piece = 0; piece < 20; ++piece) {
                Add("Line", dash, Color::white(), {-6.0f + 3.0f * line, 0.01f, 6.0f + 25.0f * piece}, track);
            }
        }
        for (const float side : {-7.0f, 7.0f}) {
            Add("Barrier", primitives::Box({0.3f, 0.8f, 1000.0f}), Color(0.7f, 0.7f, 0.7f, 1.0f),
                {side, 0.4f, 500.0f}, track);
            for (int post = 0; post < 40; ++post) {
                Add("Lamp", primitives::Box({0.2f, 6.0f, 0.2f}), Color::gray(),
                    {side * 1.2f, 3.0f, 25.0f * post}, track);
            }
            Add("Stand", primitives::Box({8.0f, 6.0f, 60.0f}), Color(0.3f, 0.35f, 0.5f, 1.0f),
                {side * 3.0f, 3.0f, 80.0f}, track);
        }
        for (int board = 0; board < 10; ++board) {
            Add("Board", primitives::Box({2.0f, 1.2f, 0.1f}), Color::yellow(), {-9.5f, 2.0f, 100.0f * board},
                track);
        }
        Add("Horizon", primitives::Box({3000.0f, 20.0f, 10.0f}), Color(0.4f, 0.5f, 0.4f, 1.0f),
            {0.0f, 5.0f, 1500.0f}, track);
        if (state_ != nullptr) {
            state_->counters["scenery_objects"] = CombineStaticMeshes(track->gameObject());
        }

        // The race camera: beside and behind the player's car, looking down the strip.
        SceneObject& cameraObject = scene.CreateObject("RaceCamera");
        cameraObject.transform().position({6.0f, 2.5f, 2.0f});
        cameraObject.transform().LookAt({0.0f, 1.0f, 20.0f});
        camera = &cameraObject.AddComponent<Camera>();
        camera->farClipPlane(2000.0f);
    }

    benchmark::State* state_;
    std::map<std::string, std::shared_ptr<Material>> materials;
    std::unique_ptr<SdlPlatform> platform;
    std::unique_ptr<GlesRenderer> renderer;
    Engine engine;
    Scene& scene = engine.CreateScene("Race");
    Camera* camera = nullptr;
};

template <class Warm, class F>
void Measure(benchmark::State& state, Frame& frame, Warm&& warmUp, F&& body) {
    warmUp();  // uploads, list capacities
    warmUp();
    const long long before = bench::allocations;
    for (auto _ : state) {
        body();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocations - before) / iterations;
    state.counters["draw_calls"] = frame.renderer->stats().drawCalls;
    state.counters["triangles"] = frame.renderer->stats().triangles;
    state.counters["culled"] = frame.renderer->stats().culled;
}

// The engine's share: find the render components, cull and sort for the camera (no GL).
void BM_BuildFrameLists(benchmark::State& state) {
    Frame frame(&state);
    frame.renderer->RenderFrame(frame.engine);
    RenderQueue queue;
    CameraView view;
    auto build = [&] {
        queue.Collect(frame.engine);
        queue.Build(*frame.camera, view);
        benchmark::DoNotOptimize(view.opaque->data());
    };
    Measure(state, frame, build, build);
    state.counters["surfaces"] = static_cast<double>(queue.opaque().size() + queue.transparent().size());
}
BENCHMARK(BM_BuildFrameLists)->Unit(benchmark::kMicrosecond);

// Building and submitting the frame to the driver: the draw calls return before rasterising.
void BM_BuildAndSubmitFrame(benchmark::State& state) {
    Frame frame(&state);
    Bitmap screen;
    auto whole = [&] {
        frame.renderer->RenderFrame(frame.engine);
        frame.renderer->ReadScreen(screen);
    };
    Measure(state, frame, whole, [&] {
        frame.renderer->RenderFrame(frame.engine);
        // Let the rasteriser finish outside the measured part.
        state.PauseTiming();
        frame.renderer->ReadScreen(screen);
        state.ResumeTiming();
    });
}
BENCHMARK(BM_BuildAndSubmitFrame)->Unit(benchmark::kMillisecond);

// The whole frame, rasterised on the CPU by Mesa's llvmpipe and read back at 1280 x 720.
void BM_WholeFrameWithReadBack(benchmark::State& state) {
    Frame frame(&state);
    Bitmap screen;
    auto whole = [&] {
        frame.renderer->RenderFrame(frame.engine);
        frame.renderer->ReadScreen(screen);
        benchmark::DoNotOptimize(screen.pixels.data());
    };
    Measure(state, frame, whole, whole);
    // DRAGRACE_BENCH_PICTURE=FILE keeps the frame, to look at what was measured.
    if (const char* file = std::getenv("DRAGRACE_BENCH_PICTURE"); file && *file) {
        SavePng(screen, file);
    }
}
BENCHMARK(BM_WholeFrameWithReadBack)->Unit(benchmark::kMillisecond);

// From nothing to the first frame on screen: window, context, renderer, scene, first draw and read.
void BM_StartUpToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        Frame frame;
        Bitmap screen;
        frame.renderer->RenderFrame(frame.engine);
        frame.renderer->ReadScreen(screen);
        benchmark::DoNotOptimize(screen.pixels.data());
    }
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
