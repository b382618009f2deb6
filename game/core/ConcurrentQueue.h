#pragma once

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <ranges>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace game {

// A first-in first-out queue for several threads: every operation on the items holds one private lock
// for its whole duration, so the queue cannot deadlock by itself. Nothing waits for items: Dequeue and
// Peek on an empty queue throw std::logic_error at once. Compound steps (test m_count, then Dequeue)
// are not atomic; handle the empty-queue error or hold a lock of your own.
template <class T>
class ConcurrentQueue {
public:
    ConcurrentQueue() = default;

    // The initial capacity; a deque grows in blocks and cannot reserve, so only the value is checked.
    explicit ConcurrentQueue(int count) {
        if (count < 0) {
            throw std::out_of_range("ConcurrentQueue: negative capacity " + std::to_string(count));
        }
    }

    // The items of the collection, in its order.
    template <std::ranges::input_range R>
    requires std::convertible_to<std::ranges::range_reference_t<R>, T>
    explicit ConcurrentQueue(R&& collection) {
        const std::lock_guard lock(_thisLock);
        for (auto&& item : collection) {
            _queue.push_back(item);
        }
        count_.store(static_cast<int>(_queue.size()), std::memory_order_relaxed);
    }

    ConcurrentQueue(const ConcurrentQueue&) = delete;
    ConcurrentQueue& operator=(const ConcurrentQueue&) = delete;

    // Read without the lock: may be out of date by the time the caller uses it.
    int m_count() const { return count_.load(std::memory_order_relaxed); }

    void Clear() {
        const std::lock_guard lock(_thisLock);
        _queue.clear();
        UpdateCount();
    }

    bool Contains(const T& item) const {
        const std::lock_guard lock(_thisLock);
        return std::find(_queue.begin(), _queue.end(), item) != _queue.end();
    }

    // Writes the items oldest first into array from idx; throws std::out_of_range when they do not fit.
    void CopyTo(std::span<T> array, int idx) const {
        const std::lock_guard lock(_thisLock);
        if (idx < 0 || static_cast<std::size_t>(idx) > array.size() ||
            array.size() - static_cast<std::size_t>(idx) < _queue.size()) {
            throw std::out_of_range("ConcurrentQueue::CopyTo: " + std::to_string(_queue.size()) +
                                    " items do not fit at index " + std::to_string(idx) + " of an array of " +
                                    std::to_string(array.size()));
        }
        std::copy(_queue.begin(), _queue.end(), array.begin() + idx);
    }

    void Enqueue(T toAdd) {
        const std::lock_guard lock(_thisLock);
        _queue.push_back(std::move(toAdd));
        UpdateCount();
    }

    T Dequeue() {
        const std::lock_guard lock(_thisLock);
        ThrowIfEmpty();
        T item = std::move(_queue.front());
        _queue.pop_front();
        UpdateCount();
        return item;
    }

    T Peek() const {
        const std::lock_guard lock(_thisLock);
        ThrowIfEmpty();
        return _queue.front();
    }

    std::vector<T> ToArray() const {
        const std::lock_guard lock(_thisLock);
        return {_queue.begin(), _queue.end()};
    }

    void TrimExcess() {
        const std::lock_guard lock(_thisLock);
        _queue.shrink_to_fit();
    }

private:
    void ThrowIfEmpty() const {
        if (_queue.empty()) {
            throw std::logic_error("ConcurrentQueue: the queue is empty");
        }
    }
    void UpdateCount() { count_.store(static_cast<int>(_queue.size()), std::memory_order_relaxed); }

    std::deque<T> _queue;
    mutable std::mutex _thisLock;
    // Mirrors _queue.size() so m_count can be read without the lock and without a data race.
    std::atomic<int> count_{0};
};

}  // namespace game
