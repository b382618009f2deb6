// Whole headless races: races per second through the sim's code path (scene load, countdown, race,
// game over, reward, scene unload; everything but drawing), the cost of one racing frame with four
// cars, and as the limit a plain loop of the same drive-model arithmetic for the same four cars.
// The measured loops count heap allocations (bench/AllocationCounter.h).
//
// Whole races run twice: with the store on a RAM disk (/dev/shm when there is one), where a flush
// costs its SQLite work but no disk sync, and on disk (/var/tmp, or DRAGRACE_BENCH_DISK), where each
// commit waits for the device as the designers' balance runs do. The other benchmarks use the RAM disk.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/math/MathUtil.h"
#include "game/race/CarEngineByLevel.h"
#include "game/race/CarEngineSettings.h"
#include "game/race/DragRaceManager.h"
#include "host/sim/GameRun.h"

#include "bench/AllocationCounter.h"

namespace {

using RaceState = game::DragRaceManager::RaceState;

enum class StoreOn { RamDisk, Disk };

std::filesystem::path StoreBase(StoreOn where) {
    if (where == StoreOn::Disk) {
        const char* chosen = std::getenv("DRAGRACE_BENCH_DISK");
        return chosen != nullptr && *chosen != '\0' ? chosen : "/var/tmp";
    }
    return std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
}

class BenchStore {
public:
    explicit BenchStore(StoreOn where = StoreOn::RamDisk) {
        folder_ = StoreBase(where) / ("dragrace-race-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
    }
    ~BenchStore() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    std::filesystem::path path() const { return folder_ / "prefs.sqlite"; }

private:
    std::filesystem::path folder_;
};

host::sim::GameRunOptions Options(const BenchStore& store) {
    host::sim::GameRunOptions options;
    options.storePath = store.path();
    options.seed = 11;
    return options;
}

void RunWholeRaces(benchmark::State& state, host::sim::GameRun& run) {
    run.RunRace();  // the first race loads what later races reuse
    long long frames = 0;
    const long long before = bench::allocations;
    for (auto _ : state) {
        const double start = run.engine().time().timeAsDouble();
        benchmark::DoNotOptimize(run.RunRace());
        frames += std::lround((run.engine().time().timeAsDouble() - start) * 60.0);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frames/race"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["allocs/race"] =
        static_cast<double>(bench::allocations - before) / static_cast<double>(state.iterations());
}

// Arg: 0 store on the RAM disk, 1 on disk.
void BM_WholeRaces(benchmark::State& state) {
    engine::log::SetStderrEnabled(false);
    BenchStore store(state.range(0) == 0 ? StoreOn::RamDisk : StoreOn::Disk);
    host::sim::GameRun run(Options(store));
    RunWholeRaces(state, run);
}
// Real time: on disk the race waits for the device, which is the point of that figure.
BENCHMARK(BM_WholeRaces)->ArgName("disk")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The same races with the race scene's presentation built (models, car views with their animation,
// effects, the race camera) and nothing drawn: what presentation costs a run before any pixel.
void BM_WholeRacesWithPresentation(benchmark::State& state) {
    engine::log::SetStderrEnabled(false);
    BenchStore store;
    host::sim::GameRunOptions options = Options(store);
    options.presentation = true;
    host::sim::GameRun run(options);
    RunWholeRaces(state, run);
}
BENCHMARK(BM_WholeRacesWithPresentation)->UseRealTime()->Unit(benchmark::kMicrosecond);

// One frame of a running race: four cars driving, the AI shifting, the manager timing. Frames of
// the countdown and after the player's finish are stepped outside the measurement.
void BM_RaceFrame(benchmark::State& state) {
    engine::log::SetStderrEnabled(false);
    BenchStore store;
    host::sim::GameRun run(Options(store));
    const auto racing = [&] {
        return run.manager() != nullptr && run.manager()->m_raceState.m_curState() == RaceState::Racing;
    };
    long long measuredFrames = 0;
    long long frameAllocations = 0;
    long long allocationFreeFrames = 0;
    for (auto _ : state) {
        while (!racing()) {
            if (run.manager() != nullptr && !run.StepRace()) {
                run.EndRace();
            }
            if (run.manager() == nullptr) {
                run.BeginRace();
            }
        }
        const long long before = bench::allocations;
        const auto start = std::chrono::steady_clock::now();
        run.StepRace();
        const auto end = std::chrono::steady_clock::now();
        const long long made = bench::allocations - before;
        frameAllocations += made;
        allocationFreeFrames += made == 0 ? 1 : 0;
        ++measuredFrames;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["allocs/frame"] =
        static_cast<double>(frameAllocations) / static_cast<double>(std::max(1LL, measuredFrames));
    state.counters["alloc-free frames %"] = 100.0 * static_cast<double>(allocationFreeFrames) /
                                            static_cast<double>(std::max(1LL, measuredFrames));
}
BENCHMARK(BM_RaceFrame)->UseManualTime()->Unit(benchmark::kNanosecond);

// The limit: the drive model's per-frame arithmetic for four cars in plain arrays, with the same
// fixed steps per frame (five in six frames), no scene, components, routines or messages.
void BM_DriveModelLoop(benchmark::State& state) {
    const auto low = game::CarEngineSettings::FromAsset("Race/CarEngineLow");
    const auto high = game::CarEngineSettings::FromAsset("Race/CarEngineHigh");
    const game::CarEngineByLevel data(low, high, 0.0f, 0.0f, 0.0f);
    constexpr int kCars = 4;
    constexpr float dt = 1.0f / 60.0f;
    constexpr float fixedDt = 0.02f;
    struct Car {
        float traction = 0.0f, oldTraction = 0.0f, speed = 0.0f, z = 0.0f, delay = -1.0f;
        int gear = 1;
    };
    std::vector<Car> cars(kCars);
    float fixedLag = 0.0f;
    const long long before = bench::allocations;
    for (auto _ : state) {
        fixedLag += dt;
        while (fixedLag >= fixedDt) {
            fixedLag -= fixedDt;
            for (Car& car : cars) {
                const float magnitude = std::fabs(car.speed);
                const float drag =
                    magnitude * (data.m_drag() * fixedDt + data.m_sqrDrag() * fixedDt * magnitude);
                car.speed = engine::MoveTowards(car.speed, 0.0f, drag) + car.traction * fixedDt;
            }
        }
        for (Car& car : cars) {
            const float power = data.m_gearPower()[static_cast<std::size_t>(car.gear)];
            const float value = engine::InverseLerp(car.oldTraction, power, car.traction);
            float rate = data.m_gearAcceleration()[static_cast<std::size_t>(car.gear)];
            if (power > car.traction) {
                const float keep = std::max(0.0f, 1.0f - value * value * value / 60.0f);
                rate *= engine::Lerp(1.0f, 0.2f, 1.0f - std::pow(keep, 60.0f * dt));
            }
            car.delay -= dt;
            if (car.delay < 0.0f) {
                car.traction = engine::MoveTowards(car.traction, power, rate * dt);
            }
            // Shift at the top of the band, as the perfect driver does, to keep every gear in play.
            if (value >= 0.9f && car.gear + 1 < static_cast<int>(data.m_gearPower().size())) {
                car.oldTraction = car.traction;
                ++car.gear;
                car.delay = 0.15f;
            }
            car.z -= car.speed * dt;
            if (car.z < -400.0f) {
                car = Car{};
            }
        }
        benchmark::DoNotOptimize(cars.data());
    }
    state.counters["allocs/frame"] =
        static_cast<double>(bench::allocations - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DriveModelLoop)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
