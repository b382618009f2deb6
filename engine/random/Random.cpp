#include "engine/random/Random.h"

#include <algorithm>
#include <chrono>
#include <limits>

namespace engine {
namespace {

struct SourceState {
    RandomGenerator generator;
    uint64_t seed = 0;
    bool initialised = false;
    bool seeded = false;
};

SourceState& State() {
    static SourceState state;
    return state;
}

uint64_t ClockSeed() {
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

}  // namespace

float UnitFloatFromBits(uint64_t bits) {
    constexpr float kSteps = static_cast<float>((1u << 24) - 1u);
    // 24 bits fit a float's mantissa exactly, so every step and both ends are representable.
    return static_cast<float>(bits >> 40) / kSteps;
}

float RandomValue(RandomGenerator& generator) {
    return UnitFloatFromBits(generator());
}

float RandomRange(RandomGenerator& generator, float min, float max) {
    const float t = RandomValue(generator);
    // This form gives min at t = 0 and max at t = 1 exactly; the clamp catches rounding between.
    const float value = min * (1.0f - t) + max * t;
    return std::clamp(value, std::min(min, max), std::max(min, max));
}

int RandomRange(RandomGenerator& generator, int min, int max) {
    if (max <= min) {
        return min;
    }
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    // Reject the lowest 2^64 mod span outputs so every residue is equally likely.
    const uint64_t threshold = (std::numeric_limits<uint64_t>::max() - span + 1) % span;
    uint64_t bits = generator();
    while (bits < threshold) {
        bits = generator();
    }
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(bits % span));
}

void Random::Seed(uint64_t seed) {
    SourceState& state = State();
    state.generator.seed(seed);
    state.seed = seed;
    state.initialised = true;
    state.seeded = true;
}

void Random::SeedFromClock() {
    SourceState& state = State();
    state.seed = ClockSeed();
    state.generator.seed(state.seed);
    state.initialised = true;
    state.seeded = false;
}

bool Random::IsSeeded() {
    return State().seeded;
}

uint64_t Random::RunSeed() {
    Engine();  // a clock seed is chosen on first use, as for a draw
    return State().seed;
}

RandomGenerator& Random::Engine() {
    SourceState& state = State();
    if (!state.initialised) {
        SeedFromClock();
    }
    return state.generator;
}

}  // namespace engine
