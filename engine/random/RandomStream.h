#pragma once

#include <cstdint>
#include <string_view>

#include "engine/random/Random.h"

namespace engine {

// The seed of a named stream: a fixed mix (64-bit FNV-1a of the name, then SplitMix64 with the run's
// seed), so a run's seed gives every stream the same sequence on every platform, and two names give
// unrelated sequences.
uint64_t StreamSeed(uint64_t runSeed, std::string_view name);

// An independent generator for presentation draws (particles, idle animations). Presentation never
// draws from the game's one source (Random), so adding, removing or reordering effects never changes
// a race, and a run seeded with Random::Seed repeats its effects too. Main thread only, like Random;
// each stream belongs to one owner.
class RandomStream {
public:
    // Seeded from run seed 0 and the empty name: a fixed sequence.
    RandomStream() : RandomStream(0, {}) {}
    RandomStream(uint64_t runSeed, std::string_view name) : generator_(StreamSeed(runSeed, name)) {}
    // A stream of the current run: seeded from Random::RunSeed() (reading it draws nothing).
    static RandomStream ForRun(std::string_view name) { return RandomStream(Random::RunSeed(), name); }

    void Reseed(uint64_t runSeed, std::string_view name) { generator_.seed(StreamSeed(runSeed, name)); }

    // The same mappings as Random's: both ends possible; ints in [min, max).
    float Value() { return RandomValue(generator_); }
    float Range(float min, float max) { return RandomRange(generator_, min, max); }
    int Range(int min, int max) { return RandomRange(generator_, min, max); }
    RandomGenerator& generator() { return generator_; }

private:
    RandomGenerator generator_;
};

}  // namespace engine
