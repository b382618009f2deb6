#pragma once

#include <unordered_map>

#include "game/util/ShuffledArray.h"

namespace game {

// Shuffled draws from integer ranges [0, size): one independent bag per distinct size, made on
// first use and kept for the shuffler's lifetime.
class RandomShuffler {
public:
    RandomShuffler() = default;

    // Throws std::out_of_range when size < 1.
    int GetNext(int size);

    // A bag over 0, 1, ..., size - 1, shuffled once.
    static ShuffledArray<int> CreateShuffledInts(int size);

private:
    std::unordered_map<int, ShuffledArray<int>> _shuffledValues;
};

}  // namespace game
