/*
 * Turns a run seed and a stream name into one generator seed, in 64-bit unsigned arithmetic that
 * wraps on overflow.
 */
#include "engine/random/RandomStream.h"

namespace engine {
namespace {

uint64_t Fnv1a64(std::string_view text) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        // Without the cast, bytes above 127 would sign-extend where char is signed and change the
        // hash.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// SplitMix64's finaliser: every input bit reaches every output bit.
uint64_t Mix(uint64_t value) {
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

}  // namespace

uint64_t StreamSeed(uint64_t runSeed, std::string_view name) {
    return Mix(Mix(runSeed) ^ Fnv1a64(name));
}

}  // namespace engine
