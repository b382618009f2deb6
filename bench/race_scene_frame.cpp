// The race as the game draws it: the real race scene (strip, scenery, sky, four cars with their models,
// the race camera behind the player) at 1280 x 720 on the OpenGL ES renderer, on Mesa's software
// rasteriser through SDL's offscreen driver, in the middle of a race the bot drives. Measures the
// engine's own work to find, cull and sort the frame, the build and submission to the driver (the
// rasteriser's work kept outside the timing), the frame with read-back, a whole steady frame (the
// race's step and the drawing) and the start-up to the first drawn frame. Counters: draw calls,
// triangles and heap allocations per frame (bench/AllocationCounter.h); a steady frame should
// allocate nothing.
//
// On llvmpipe the build and submission includes the driver's vertex shading, clipping and binning,
// which run on the calling thread (about 45 ns a triangle and 3 to 10 us a draw); a GPU does that
// work itself. GALLIUM_NOOP=1 swaps Mesa's no-op back end in under the same GL front end, which
// leaves the engine's share and the GL calls' own cost:
//   GALLIUM_NOOP=1 taskset -c 3 bench_race_scene_frame --benchmark_filter=BuildAndSubmit
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/AllocationCounter.h"
#include "engine/backend/gles/GlesRenderer.h"
#include "engine/backend/sdl/PngFile.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/log/Log.h"
#include "engine/render/RenderQueue.h"
#include "game/race/DragRaceManager.h"
#include "host/sim/GameRun.h"

namespace {

using RaceState = game::DragRaceManager::RaceState;

// The game's store on /dev/shm where there is one: the race's few writes cost no disk sync here.
std::filesystem::path StorePath(const char* name) {
    const std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    return base / (std::string("dragrace-") + name + "-" + std::to_string(::getpid())) / "prefs.sqlite";
}

struct Drawing {
    Drawing() {
        engine::WindowOptions window;
        window.offscreen = true;
        window.width = 1280;
        window.height = 720;
        window.resizable = false;
        window.highDpi = false;
        platform = std::make_unique<engine::SdlPlatform>(window);
        renderer = std::make_unique<engine::GlesRenderer>();
        renderer->screenSize(platform->drawableSize());
    }
    std::unique_ptr<engine::SdlPlatform> platform;
    std::unique_ptr<engine::GlesRenderer> renderer;
};

// A race under way: started, through the countdown, a second after "GO".
struct RaceFrame {
    explicit RaceFrame(const char* name) : store(StorePath(name)) {
        engine::log::SetStderrEnabled(false);
        std::filesystem::remove_all(store.parent_path());
        host::sim::GameRunOptions options;
        options.seed = 11;
        options.storePath = store;
        options.renderer = drawing.renderer.get();
        run = std::make_unique<host::sim::GameRun>(options);
        run->BeginRace();
        while (run->manager()->m_raceState.m_curState() != RaceState::Racing && run->StepRace()) {
        }
        for (int i = 0; i < 60; ++i) {
            run->StepRace();
        }
        Draw();
        Draw();  // uploads, list capacities
    }
    ~RaceFrame() {
        run.reset();
        std::error_code ignored;
        std::filesystem::remove_all(store.parent_path(), ignored);
    }
    void Draw() {
        drawing.renderer->RenderFrame(run->engine());
        drawing.renderer->ReadScreen(screen);
    }
    void Counters(benchmark::State& state, long long allocationsBefore) const {
        state.counters["allocs_per_frame"] = static_cast<double>(bench::allocations - allocationsBefore) /
                                             static_cast<double>(state.iterations());
        state.counters["draw_calls"] = drawing.renderer->stats().drawCalls;
        state.counters["triangles"] = drawing.renderer->stats().triangles;
        state.counters["culled"] = drawing.renderer->stats().culled;
    }

    Drawing drawing;
    std::filesystem::path store;
    std::unique_ptr<host::sim::GameRun> run;
    engine::Bitmap screen;
};

// The engine's share: find the render components, cull and sort for the race camera (no GL).
void BM_RaceSceneLists(benchmark::State& state) {
    RaceFrame frame("lists");
    engine::RenderQueue queue;
    engine::CameraView view;
    queue.Collect(frame.run->engine());
    engine::Camera& camera = *queue.cameras().front();
    const long long before = bench::allocations;
    for (auto _ : state) {
        queue.Collect(frame.run->engine());
        queue.Build(camera, view);
        benchmark::DoNotOptimize(view.opaque->data());
    }
    frame.Counters(state, before);
    state.counters["surfaces"] = static_cast<double>(queue.opaque().size() + queue.transparent().size());
}
BENCHMARK(BM_RaceSceneLists)->Unit(benchmark::kMicrosecond);

// Building and submitting the frame: the draw calls return before the rasteriser has drawn.
void BM_RaceSceneBuildAndSubmit(benchmark::State& state) {
    RaceFrame frame("submit");
    const long long before = bench::allocations;
    for (auto _ : state) {
        frame.drawing.renderer->RenderFrame(frame.run->engine());
        state.PauseTiming();
        frame.drawing.renderer->ReadScreen(frame.screen);
        state.ResumeTiming();
    }
    frame.Counters(state, before);
}
BENCHMARK(BM_RaceSceneBuildAndSubmit)->Unit(benchmark::kMillisecond);

// The whole frame, rasterised on the CPU by llvmpipe and read back.
void BM_RaceSceneFrameWithReadBack(benchmark::State& state) {
    RaceFrame frame("readback");
    const long long before = bench::allocations;
    for (auto _ : state) {
        frame.Draw();
        benchmark::DoNotOptimize(frame.screen.pixels.data());
    }
    frame.Counters(state, before);
    // DRAGRACE_BENCH_PICTURE=FILE keeps the frame, to look at what was measured.
    if (const char* file = std::getenv("DRAGRACE_BENCH_PICTURE"); file && *file) {
        engine::SavePng(frame.screen, file);
    }
}
BENCHMARK(BM_RaceSceneFrameWithReadBack)->Unit(benchmark::kMillisecond);

// A steady racing frame as the game runs it: the race's step (the bot driving), then the drawing,
// without the read-back. A fixed count of frames, all before the finish.
void BM_RaceSceneSteadyFrame(benchmark::State& state) {
    RaceFrame frame("steady");
    const long long before = bench::allocations;
    for (auto _ : state) {
        frame.run->StepRace();
        frame.drawing.renderer->RenderFrame(frame.run->engine());
        state.PauseTiming();
        frame.drawing.renderer->ReadScreen(frame.screen);
        state.ResumeTiming();
    }
    frame.Counters(state, before);
    state.counters["racing"] = frame.run->manager()->m_raceState.m_curState() == RaceState::Racing ? 1 : 0;
}
BENCHMARK(BM_RaceSceneSteadyFrame)->Unit(benchmark::kMillisecond)->Iterations(240);

// The resident memory of the process in MB, from /proc (0 where there is none).
double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Frames drawn back to back with nothing read back, as the desktop app presents them: the renderer
// must hold the driver to a few frames in flight, or a driver that queues work grows without bound.
void BM_RaceSceneFramesInFlight(benchmark::State& state) {
    RaceFrame frame("inflight");
    const double before = ResidentMegabytes();
    for (auto _ : state) {
        frame.drawing.renderer->RenderFrame(frame.run->engine());
    }
    frame.drawing.renderer->ReadScreen(frame.screen);
    state.counters["resident_growth_MB"] = ResidentMegabytes() - before;
}
BENCHMARK(BM_RaceSceneFramesInFlight)->Unit(benchmark::kMillisecond)->Iterations(600);

// From nothing to the first drawn frame of the race scene: window, context, renderer, the game's
// boot, the models, the race scene, one frame drawn and read.
void BM_StartUpToFirstFrame(benchmark::State& state) {
    engine::log::SetStderrEnabled(false);
    const std::filesystem::path store = StorePath("startup");
    for (auto _ : state) {
        std::filesystem::remove_all(store.parent_path());
        Drawing drawing;
        host::sim::GameRunOptions options;
        options.storePath = store;
        options.renderer = drawing.renderer.get();
        host::sim::GameRun run(options);
        run.BeginRace();
        engine::Bitmap screen;
        drawing.renderer->RenderFrame(run.engine());
        drawing.renderer->ReadScreen(screen);
        benchmark::DoNotOptimize(screen.pixels.data());
    }
    std::error_code ignored;
    std::filesystem::remove_all(store.parent_path(), ignored);
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
