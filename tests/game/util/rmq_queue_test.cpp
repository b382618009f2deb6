/*
 * Drives a sliding window of 2^k values that answers range-maximum queries. PushAndPop adds the
 * newest value and returns the oldest, so the length stays constant; MaximumOn takes inclusive
 * positions, counted from the oldest, or from the newest when negative. Small windows are checked
 * by hand and random streams against a linearly scanned deque.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "game/util/RmqQueue.h"

namespace game {
namespace {

TEST(RmqQueue, WindowOfOneValue) {
    RmqQueue<int> queue(0, 7);
    EXPECT_EQ(queue.m_size(), 1);
    EXPECT_EQ(queue.MaximumOn(0, 0), 7);
    EXPECT_EQ(queue.PushAndPop(3), 7);
    EXPECT_EQ(queue.MaximumOn(0, 0), 3);
    EXPECT_EQ(queue.MaximumOn(-1, -1), 3);
    EXPECT_EQ(queue.PushAndPop(9), 3);
}

TEST(RmqQueue, PushesQueriesAndWrapsAroundTheRing) {
    RmqQueue<int> queue(2, std::vector<int>{1, 5, 2, 3});
    EXPECT_EQ(queue.m_powerOfTwo(), 2);
    EXPECT_EQ(queue.MaximumOn(0, 3), 5);
    EXPECT_EQ(queue.PushAndPop(4), 1);
    // Window now 5, 2, 3, 4 (oldest first); positions 1 ... 3 wrap around the ring.
    struct Case {
        int left;
        int right;
        int expected;
    };
    // Position -1 is the newest: {-3, -2} means positions 1 and 2, which hold 2 and 3, so the
    // maximum is 3.
    const Case cases[] = {{1, 3, 4}, {-2, -1, 4}, {0, 0, 5},   {0, 3, 5},
                          {1, 2, 3}, {-4, -4, 5}, {-3, -2, 3}, {3, 3, 4}};
    for (const Case& c : cases) {
        EXPECT_EQ(queue.MaximumOn(c.left, c.right), c.expected) << c.left << " ... " << c.right;
    }
    // Four pushes flush the window in age order and leave nothing but zeros for the query below.
    for (int expected : {5, 2, 3, 4}) {
        EXPECT_EQ(queue.PushAndPop(0), expected);
    }
    EXPECT_EQ(queue.MaximumOn(0, 3), 0);
}

// Ordered by key alone; age tells tied values apart without taking part in the comparison.
struct Tagged {
    int key;
    int age;
    bool operator<(const Tagged& other) const { return key < other.key; }
};

// Against a plain window: the maximum with many ties among few keys, and which one of the tied
// values comes back (the oldest).
TEST(RmqQueue, MatchesALinearScanOverRandomStreams) {
    std::mt19937 random(5);
    for (int k : {1, 3, 5}) {
        const int size = 1 << k;
        // Both windows start full of the same filler, whose key -1 lies below the drawn keys 0 ...
        // 3.
        std::deque<Tagged> window(static_cast<size_t>(size), Tagged{-1, -1});
        RmqQueue<Tagged> queue(k, Tagged{-1, -1});
        for (int step = 0; step < 600; ++step) {
            const Tagged value{static_cast<int>(random() % 4), step};
            ASSERT_EQ(queue.PushAndPop(value).age, window.front().age);
            window.pop_front();
            window.push_back(value);
            const int left = static_cast<int>(random() % static_cast<unsigned>(size));
            // Keeps right within left ... size - 1, so the range is never empty: size 8 and left 6
            // give 6 or 7.
            const int right = left + static_cast<int>(random() % static_cast<unsigned>(size - left));
            // max_element returns the first of equal maxima: the oldest.
            const Tagged expected = *std::max_element(window.begin() + left, window.begin() + right + 1);
            const Tagged actual = queue.MaximumOn(left, right);
            ASSERT_EQ(actual.key, expected.key) << "k " << k << " step " << step;
            ASSERT_EQ(actual.age, expected.age) << "k " << k << " step " << step;
            // Subtracting size names the same positions from the other end: for size 8, 2 ... 5
            // becomes -6 ... -3.
            ASSERT_EQ(queue.MaximumOn(left - size, right - size).age, expected.age);
        }
    }
}

TEST(RmqQueue, TiesGoToTheOlderValue) {
    RmqQueue<Tagged> queue(2, std::vector<Tagged>{{1, 0}, {7, 1}, {7, 2}, {7, 3}});
    EXPECT_EQ(queue.MaximumOn(0, 3).age, 1);
    EXPECT_EQ(queue.MaximumOn(2, 3).age, 2);
    queue.PushAndPop({7, 4});
    // Window 7(1), 7(2), 7(3), 7(4), wrapping: the oldest still wins.
    EXPECT_EQ(queue.MaximumOn(0, 3).age, 1);
    EXPECT_EQ(queue.MaximumOn(2, 3).age, 3);
}

TEST(RmqQueue, RejectsBadArguments) {
    EXPECT_THROW(RmqQueue<int>(2, std::vector<int>{1, 2, 3}), std::out_of_range);
    EXPECT_THROW(RmqQueue<int>(-1, 0), std::out_of_range);
    EXPECT_THROW(RmqQueue<int>(31, 0), std::out_of_range);
    RmqQueue<int> queue(2, 0);
    EXPECT_THROW(queue.MaximumOn(2, 1), std::out_of_range);
    EXPECT_THROW(queue.MaximumOn(0, 4), std::out_of_range);
    EXPECT_THROW(queue.MaximumOn(-5, -1), std::out_of_range);
    // Position -1 is 3 in a window of four, so this range is reversed, just like 2 ... 1.
    EXPECT_THROW(queue.MaximumOn(-1, 2), std::out_of_range);
}

}  // namespace
}  // namespace game
