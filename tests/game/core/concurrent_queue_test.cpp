/*
 * Checks a locked first-in, first-out queue, first on one thread and then with two writers filling
 * it at once. The threaded tests share a helper that starts the writers, runs a given action on
 * the calling thread and joins both before returning. The values written are distinct, so sorting
 * what came out reveals a lost or doubled item.
 */
#include "game/core/ConcurrentQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace game {
namespace {

TEST(ConcurrentQueue, FirstInFirstOut) {
    ConcurrentQueue<int> queue(std::vector<int>{1, 2});
    queue.Enqueue(3);
    EXPECT_EQ(queue.m_count(), 3);
    EXPECT_EQ(queue.ToArray(), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(queue.Contains(2));
    EXPECT_FALSE(queue.Contains(4));

    std::vector<int> array(5, 0);
    // Copying starts at index 2 and leaves the slots before it alone; 2 + 3 items fill the five
    // slots exactly.
    queue.CopyTo(array, 2);
    EXPECT_EQ(array, (std::vector<int>{0, 0, 1, 2, 3}));

    EXPECT_EQ(queue.Peek(), 1);
    EXPECT_EQ(queue.Dequeue(), 1);
    EXPECT_EQ(queue.Dequeue(), 2);
    EXPECT_EQ(queue.Dequeue(), 3);
    EXPECT_EQ(queue.m_count(), 0);
}

TEST(ConcurrentQueue, FailuresComeAtOnceAndLeaveTheQueueUsable) {
    // The number is a capacity, not a count of items: the queue starts empty, so taking from it
    // throws.
    ConcurrentQueue<std::string> queue(4);
    EXPECT_THROW(queue.Dequeue(), std::logic_error);
    EXPECT_THROW(queue.Peek(), std::logic_error);
    EXPECT_THROW(ConcurrentQueue<int>(-1), std::out_of_range);

    queue.Enqueue("a");
    queue.Enqueue("b");
    std::vector<std::string> small(2);
    // Two items from index 1 would need three slots, and there are two.
    EXPECT_THROW(queue.CopyTo(small, 1), std::out_of_range);
    EXPECT_THROW(queue.CopyTo(small, -1), std::out_of_range);
    EXPECT_THROW(queue.CopyTo(small, 3), std::out_of_range);
    // The lock was released by every failure.
    queue.TrimExcess();
    EXPECT_EQ(queue.Dequeue(), "a");
    queue.Clear();
    EXPECT_EQ(queue.m_count(), 0);
    EXPECT_TRUE(queue.ToArray().empty());
}

constexpr int kPerThread = 1000;

// Two writers enqueue 0..999 and 1000..1999 while `meanwhile` runs on the calling thread.
template <class F>
void FillFromTwoThreads(ConcurrentQueue<int>& queue, F meanwhile) {
    auto fill = [&](int first) {
        for (int i = 0; i < kPerThread; ++i) {
            queue.Enqueue(first + i);
        }
    };
    std::thread a(fill, 0);
    std::thread b(fill, kPerThread);
    meanwhile();
    // The writers use the caller's queue by reference, so both must finish before this function
    // returns.
    a.join();
    b.join();
}

// Takes a copy, so sorting leaves the caller's order intact. With the size checked first, finding
// i at each index i proves that 0..1999 are there once each.
void ExpectEveryItemOnce(std::vector<int> items) {
    std::sort(items.begin(), items.end());
    ASSERT_EQ(items.size(), 2u * kPerThread);
    for (int i = 0; i < 2 * kPerThread; ++i) {
        ASSERT_EQ(items[i], i);
    }
}

TEST(ConcurrentQueue, TwoThreadsEnqueueingEndWithEveryItem) {
    ConcurrentQueue<int> queue;
    FillFromTwoThreads(queue, [] {});
    EXPECT_EQ(queue.m_count(), 2 * kPerThread);
    ExpectEveryItemOnce(queue.ToArray());
}

TEST(ConcurrentQueue, DrainingWhileTwoThreadsFillLosesNothing) {
    ConcurrentQueue<int> queue;
    std::vector<int> drained;
    FillFromTwoThreads(queue, [&] {
        // Counts items instead of stopping at an empty queue, which may only mean that the writers
        // have fallen behind.
        while (drained.size() < 2u * kPerThread) {
            try {
                drained.push_back(queue.Dequeue());
            } catch (const std::logic_error&) {
                std::this_thread::yield();
            }
        }
    });
    EXPECT_EQ(queue.m_count(), 0);
    // Each writer's items come out in the order it wrote them.
    std::vector<int> fromA, fromB;
    for (int item : drained) {
        (item < kPerThread ? fromA : fromB).push_back(item);
    }
    EXPECT_TRUE(std::is_sorted(fromA.begin(), fromA.end()));
    EXPECT_TRUE(std::is_sorted(fromB.begin(), fromB.end()));
    ExpectEveryItemOnce(drained);
}

}  // namespace
}  // namespace game
