#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace game {

// The last 2^k values of a stream with range-maximum queries in O(k): a ring buffer whose slots are
// the leaves of a complete maximum tree. Each push returns the value that leaves the window. On
// ties the older value wins. T needs operator<.
template <class T>
class RmqQueue {
public:
    // A window of 2^powerOfTwo copies of initialValue; powerOfTwo must be 0 ... 30.
    RmqQueue(int powerOfTwo, const T& initialValue) : RmqQueue(powerOfTwo) {
        for (int s = 0; s < m_size_; ++s) {
            _tree[static_cast<size_t>(m_size_ + s)] = initialValue;
        }
        Construct();
    }
    // Ring slot s holds initialData[s] (element 0 is the oldest); it needs at least 2^powerOfTwo values.
    RmqQueue(int powerOfTwo, const std::vector<T>& initialData) : RmqQueue(powerOfTwo) {
        if (initialData.size() < static_cast<size_t>(m_size_)) {
            throw std::out_of_range("RmqQueue: " + std::to_string(initialData.size()) +
                                    " initial values for a window of " + std::to_string(m_size_));
        }
        for (int s = 0; s < m_size_; ++s) {
            _tree[static_cast<size_t>(m_size_ + s)] = initialData[static_cast<size_t>(s)];
        }
        Construct();
    }

    int m_powerOfTwo() const { return m_powerOfTwo_; }
    int m_size() const { return m_size_; }

    // Stores element as the newest value and returns the oldest, which leaves the window.
    T PushAndPop(const T& element) {
        size_t slot = static_cast<size_t>(m_size_ + _pos);
        T oldest = std::move(_tree[slot]);
        _tree[slot] = element;
        while (slot > 1) {
            slot /= 2;
            _tree[slot] = Max(_tree[2 * slot], _tree[2 * slot + 1]);
        }
        _pos = (_pos + 1) % m_size_;
        return oldest;
    }

    // The largest value at window positions left ... right inclusive, counted from the oldest (0) to
    // the newest (m_size - 1), or, when both are negative, from the newest (-1) back to the oldest
    // (-m_size). std::out_of_range for positions outside those ranges or left > right.
    T MaximumOn(int left, int right) const {
        if (left < 0 && right < 0) {
            left += m_size_;
            right += m_size_;
        }
        if (left < 0 || right >= m_size_ || left > right) {
            throw std::out_of_range("RmqQueue.MaximumOn: positions " + std::to_string(left) + " ... " +
                                    std::to_string(right) + " outside the window of " +
                                    std::to_string(m_size_));
        }
        const int l = left + _pos;
        const int r = right + _pos;
        if (l >= m_size_ || r < m_size_) {
            return MaximumOn(1, 0, m_size_ - 1, l % m_size_, r % m_size_);
        }
        return Max(MaximumOn(1, 0, m_size_ - 1, l, m_size_ - 1),
                   MaximumOn(1, 0, m_size_ - 1, 0, r % m_size_));
    }

    // Rebuilds every inner slot from the leaves.
    void Construct() {
        for (int i = m_size_ - 1; i >= 1; --i) {
            _tree[static_cast<size_t>(i)] =
                Max(_tree[static_cast<size_t>(2 * i)], _tree[static_cast<size_t>(2 * i + 1)]);
        }
    }

private:
    explicit RmqQueue(int powerOfTwo) : m_powerOfTwo_(powerOfTwo) {
        if (powerOfTwo < 0 || powerOfTwo > 30) {
            throw std::out_of_range("RmqQueue: powerOfTwo " + std::to_string(powerOfTwo) +
                                    " outside 0 ... 30");
        }
        m_size_ = 1 << powerOfTwo;
        _tree.resize(static_cast<size_t>(2 * m_size_));
    }

    // b when a compares below b, else a: ties keep the left (older) side.
    static const T& Max(const T& a, const T& b) { return a < b ? b : a; }

    // The maximum over leaves left ... right below node v, which covers leaves leftLeaf ... rightLeaf.
    const T& MaximumOn(int v, int leftLeaf, int rightLeaf, int left, int right) const {
        while (true) {
            if (left == leftLeaf && right == rightLeaf) {
                return _tree[static_cast<size_t>(v)];
            }
            const int mid = (leftLeaf + rightLeaf) / 2;
            if (right <= mid) {
                v = 2 * v;
                rightLeaf = mid;
            } else if (left > mid) {
                v = 2 * v + 1;
                leftLeaf = mid + 1;
            } else {
                return Max(MaximumOn(2 * v, leftLeaf, mid, left, mid),
                           MaximumOn(2 * v + 1, mid + 1, rightLeaf, mid + 1, right));
            }
        }
    }

    int m_powerOfTwo_;
    int m_size_ = 1;
    // Ring slot that the next push overwrites: the oldest value.
    int _pos = 0;
    // Slot 1 is the root, slot i has children 2i and 2i + 1, leaves are m_size_ ... 2 * m_size_ - 1.
    std::vector<T> _tree;
};

}  // namespace game
