/*
 * Hands out shuffled integers, keeping one bag per size so that draws for one size do not disturb
 * another's pass.
 */
#include "game/util/RandomShuffler.h"

#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

namespace game {

int RandomShuffler::GetNext(int size) {
    if (size < 1) {
        throw std::out_of_range("RandomShuffler.GetNext: size " + std::to_string(size) + " is below 1");
    }
    // Looking up first means a bag is built and shuffled only for a size not seen before.
    auto it = _shuffledValues.find(size);
    if (it == _shuffledValues.end()) {
        it = _shuffledValues.emplace(size, CreateShuffledInts(size)).first;
    }
    return it->second.GetNext();
}

ShuffledArray<int> RandomShuffler::CreateShuffledInts(int size) {
    std::vector<int> values(static_cast<size_t>(size < 0 ? 0 : size));
    std::iota(values.begin(), values.end(), 0);
    return ShuffledArray<int>(std::move(values));
}

}  // namespace game
