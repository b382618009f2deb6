#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The generator behind every random draw. Its output sequence for a seed is fixed by the C++
// standard, so a seed replays identically on every platform.
using RandomGenerator = std::mt19937_64;

// Mappings from generator output to values, written out here because the standard distributions
// give different results on different standard libraries.
// A float in [0, 1] with 2^24 evenly spaced steps; bits 0 gives 0, all bits set give 1.
float UnitFloatFromBits(uint64_t bits);
// A float in [0, 1], both ends possible.
float RandomValue(RandomGenerator& generator);
// A float between min and max, both ends possible.
float RandomRange(RandomGenerator& generator, float min, float max);
// An int in [min, max), every value equally likely; min when max <= min.
int RandomRange(RandomGenerator& generator, int min, int max);

// The engine's one process-wide random source. It seeds itself from the clock on first use unless
// Seed() came first; headless runs seed it so a whole game replays. Main thread only.
class Random {
public:
    Random() = delete;

    static void Seed(uint64_t seed);
    // Starts a fresh clock-seeded sequence and forgets any explicit seed.
    static void SeedFromClock();
    // True once Seed() has been called (and SeedFromClock() has not been called since).
    static bool IsSeeded();
    // The seed of the current sequence: the one given to Seed(), or the one drawn from the clock.
    // Reading it draws nothing; presentation streams derive their seeds from it.
    static uint64_t RunSeed();

    static float Value() { return RandomValue(Engine()); }
    static float Range(float min, float max) { return RandomRange(Engine(), min, max); }
    static int Range(int min, int max) { return RandomRange(Engine(), min, max); }
    // The generator itself, for draws the functions above do not cover (and for seeding
    // generators of their own, e.g. a shuffle bag's).
    static RandomGenerator& Engine();
};

}  // namespace engine
