#include "game/util/ShuffledArray.h"

#include <chrono>
#include <cstdint>

namespace game {

engine::RandomGenerator MakeShuffleGenerator() {
    if (engine::Random::IsSeeded()) {
        return engine::RandomGenerator(engine::Random::Engine()());
    }
    // Mixing in a count keeps bags made within one clock tick apart.
    static std::uint64_t made = 0;
    ++made;
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch();
    const auto nanoseconds =
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    return engine::RandomGenerator(nanoseconds ^ (made * 0x9E3779B97F4A7C15ull));
}

}  // namespace game
