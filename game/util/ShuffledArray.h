#pragma once

#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/random/Random.h"

namespace game {

// A generator for one shuffle bag: seeded from engine::Random when that has been given a seed (so
// headless runs replay), otherwise from the clock; bags made in the same instant still differ.
engine::RandomGenerator MakeShuffleGenerator();

// A shuffle bag: every element is drawn once per pass, and for three or more elements the first
// draw of a pass never repeats the last draw of the pass before. The bag works either on its own
// copy of the data or on the caller's array, which it then reorders in place.
template <class T>
class ShuffledArray {
public:
    // Works on a copy of data when copy is true, otherwise on data itself (which must outlive the
    // bag). Shuffles once, with no repeat guard.
    ShuffledArray(std::vector<T>& data, bool copy)
        : _owned(copy ? data : std::vector<T>{}),
          _data(copy ? &_owned : &data),
          _random(MakeShuffleGenerator()) {
        Shuffle(false);
    }
    // Works on its own array.
    explicit ShuffledArray(std::vector<T>&& data)
        : _owned(std::move(data)), _data(&_owned), _random(MakeShuffleGenerator()) {
        Shuffle(false);
    }

    ShuffledArray(const ShuffledArray& other)
        : _pos(other._pos),
          _owned(other._owned),
          _data(other.Owns() ? &_owned : other._data),
          _random(other._random) {}
    ShuffledArray(ShuffledArray&& other) noexcept
        : _pos(other._pos),
          _owned(std::move(other._owned)),
          _data(other.Owns() ? &_owned : other._data),
          _random(other._random) {}
    ShuffledArray& operator=(ShuffledArray other) noexcept {
        const bool owns = other.Owns();
        _pos = other._pos;
        _owned = std::move(other._owned);
        _data = owns ? &_owned : other._data;
        _random = other._random;
        return *this;
    }
    ~ShuffledArray() = default;

    // The next element; the first call after a pass ends reshuffles. Throws std::logic_error on an
    // empty bag.
    T GetNext() {
        std::vector<T>& data = *_data;
        if (data.empty()) {
            throw std::logic_error("ShuffledArray.GetNext: the bag is empty");
        }
        ++_pos;
        if (static_cast<size_t>(_pos) < data.size()) {
            return data[static_cast<size_t>(_pos)];
        }
        _pos = 0;
        Shuffle();
        return data[0];
    }

    // Reshuffles the whole bag, guarding the pass boundary unless the bag holds exactly two elements
    // (a guarded two-element bag could never change its order). The pass goes on from where it was.
    void Shuffle() { Shuffle(_data->size() != 2); }

    // Forward Fisher-Yates in place; dontRepeat keeps the element now last out of the first slot.
    void Shuffle(bool dontRepeat) {
        std::vector<T>& data = *_data;
        const int n = static_cast<int>(data.size());
        for (int i = 0; i + 1 < n; ++i) {
            const int upper = dontRepeat && i == 0 ? n - 1 : n;
            const int j = engine::RandomRange(_random, i, upper);
            std::swap(data[static_cast<size_t>(i)], data[static_cast<size_t>(j)]);
        }
    }

private:
    bool Owns() const { return _data == &_owned; }

    // Index of the element drawn last in this pass; a new bag starts before the first element.
    int _pos = -1;
    std::vector<T> _owned;
    std::vector<T>* _data;
    engine::RandomGenerator _random;
};

}  // namespace game
