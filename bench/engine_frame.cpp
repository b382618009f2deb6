// The engine's frame cost: one Step with 1,000 active components, one with 25 updating among 1,000
// that take no frame call, a component's every-frame call,
// a routine resume, and for comparison a loop of three std::function calls per item. Every
// benchmark counts the heap allocations of its measured loop (bench/AllocationCounter.h):
// a steady-state frame should make none.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/scene/Engine.h"

namespace {

constexpr int kCount = 1000;
constexpr float kFrame = 1.0f / 60.0f;

// A component with a little real work per frame, so the call is not optimised away.
struct Spinner : engine::Component {
    float angle = 0.0f;
    void Update() override { angle += 90.0f * time().deltaTime(); }
};

struct Owner : engine::Component {};

engine::Routine Loop(long long& resumes) {
    while (true) {
        co_await engine::NextFrame{};
        ++resumes;
    }
}

// Runs the loop body, reporting allocations per iteration and time per item.
template <class F>
void Measure(benchmark::State& state, int itemsPerIteration, F&& body) {
    body();  // warm-up: the engine's lists reach their steady capacity
    const long long before = bench::allocations;
    for (auto _ : state) {
        body();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["allocs_per_iter"] = static_cast<double>(bench::allocations - before) / iterations;
    state.counters["ns_per_item"] =
        benchmark::Counter(static_cast<double>(itemsPerIteration) * iterations,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One whole frame with 1,000 active components on 1,000 objects (ns_per_item: per component).
void BM_FrameWith1000Components(benchmark::State& state) {
    engine::Engine engine;
    engine::Scene& scene = engine.CreateScene("Bench");
    for (int i = 0; i < kCount; ++i) {
        scene.CreateObject("Spinner").AddComponent<Spinner>();
    }
    Measure(state, kCount, [&] { engine.Step(kFrame); });
}
BENCHMARK(BM_FrameWith1000Components);

// A race-scene-like frame: 1,000 components of which 25 take Update and none the other frame calls,
// as texts and settings holders take none (ns_per_item: per Update taken).
void BM_FrameWith25Of1000Updating(benchmark::State& state) {
    engine::Engine engine;
    engine::Scene& scene = engine.CreateScene("Bench");
    for (int i = 0; i < kCount; ++i) {
        engine::SceneObject& object = scene.CreateObject("Item");
        if (i % 40 == 0) {
            object.AddComponent<Spinner>();
        } else {
            object.AddComponent<Owner>();
        }
    }
    Measure(state, kCount / 40, [&] { engine.Step(kFrame); });
}
BENCHMARK(BM_FrameWith25Of1000Updating);

// 1,000 routines on one component, each resumed once a frame (ns_per_item: per resume, including
// the frame's share of the rest of Step).
void BM_RoutineResume(benchmark::State& state) {
    engine::Engine engine;
    Owner& owner = engine.CreateScene("Bench").CreateObject("Owner").AddComponent<Owner>();
    long long resumes = 0;
    for (int i = 0; i < kCount; ++i) {
        owner.StartRoutine(Loop(resumes));
    }
    Measure(state, kCount, [&] { engine.Step(kFrame); });
    benchmark::DoNotOptimize(resumes);
}
BENCHMARK(BM_RoutineResume);

// An empty frame, to subtract from the two above.
void BM_EmptyFrame(benchmark::State& state) {
    engine::Engine engine;
    engine.CreateScene("Bench").CreateObject("Owner").AddComponent<Owner>();
    Measure(state, 1, [&] { engine.Step(kFrame); });
}
BENCHMARK(BM_EmptyFrame);

// The reference: three std::function calls per item, 1,000 items.
void BM_ThreeStdFunctionCalls(benchmark::State& state) {
    float angle = 0.0f;
    long long count = 0;
    std::vector<std::function<void()>> calls;
    for (int i = 0; i < kCount; ++i) {
        calls.emplace_back([&angle] { angle += 1.5f; });
        calls.emplace_back([&count] { ++count; });
        calls.emplace_back([&angle, &count] { angle -= static_cast<float>(count & 1); });
    }
    Measure(state, kCount, [&] {
        for (const auto& call : calls) {
            call();
        }
        benchmark::ClobberMemory();
    });
    benchmark::DoNotOptimize(angle);
}
BENCHMARK(BM_ThreeStdFunctionCalls);

}  // namespace

BENCHMARK_MAIN();
