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
        // Climb with the new subtree maximum kept in hand, so each level waits only on the
        // comparison, not on reading back the value just stored.
        T current = element;
        for (; slot > 1; slot /= 2) {
            // A right child loses ties to its left sibling; a left child keeps them.
            const T& sibling = _tree[slot ^ 1];
            const bool takeSibling = (slot & 1) != 0 ? !(sibling < current) : current < sibling;
            current = takeSibling ? sibling : current;
            _tree[slot / 2] = current;
        }
        _pos = (_pos + 1) & (m_size_ - 1);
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
            ThrowBadRange(left, right);
        }
        const int l = left + _pos;
        const int r = right + _pos;
        if (l >= m_size_ || r < m_size_) {
            return MaximumOnLeaves(l & (m_size_ - 1), r & (m_size_ - 1));
        }
        // The range wraps around the ring: the older part first, so ties still go to it.
        return Max(MaximumOnLeaves(l, m_size_ - 1), MaximumOnLeaves(0, r & (m_size_ - 1)));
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

    [[noreturn]] void ThrowBadRange(int left, int right) const {
        throw std::out_of_range("RmqQueue.MaximumOn: positions " + std::to_string(left) + " ... " +
                                std::to_string(right) + " outside the window of " + std::to_string(m_size_));
    }

    // b when a compares below b, else a: ties keep the left (older) side.
    static const T& Max(const T& a, const T& b) { return a < b ? b : a; }

    // The maximum over ring slots left ... right, climbing from the leaves. Each side folds its
    // nodes in left-to-right order, starting from its own end leaf (folding a leaf in twice changes
    // nothing), so the result is the leftmost maximum, as a top-down descent that combines the left
    // child before the right would give. The picks select without branching on the values.
    const T& MaximumOnLeaves(int left, int right) const {
        size_t l = static_cast<size_t>(m_size_ + left);
        size_t r = static_cast<size_t>(m_size_ + right) + 1;
        const T* leftBest = &_tree[l];
        const T* rightBest = &_tree[r - 1];
        while (l < r) {
            const T* withLeft = &Max(*leftBest, _tree[l]);
            const T* withRight = &Max(_tree[r - 1], *rightBest);
            leftBest = (l & 1) != 0 ? withLeft : leftBest;
            rightBest = (r & 1) != 0 ? withRight : rightBest;
            // An odd l folds its node and moves right before climbing; an odd r moves left first.
            l = (l + 1) / 2;
            r /= 2;
        }
        return Max(*leftBest, *rightBest);
    }

    int m_powerOfTwo_;
    int m_size_ = 1;
    // Ring slot that the next push overwrites: the oldest value.
    int _pos = 0;
    // Slot 1 is the root, slot i has children 2i and 2i + 1, leaves are m_size_ ... 2 * m_size_ - 1.
    std::vector<T> _tree;
};

}  // namespace game
