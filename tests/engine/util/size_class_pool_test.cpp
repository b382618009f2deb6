/*
 * Checks a pooling memory resource that serves small blocks out of chunks and hands other requests
 * on. A counting resource sits beneath the pool, so the tests can tell which requests got through.
 * One test fills many live blocks and looks for overlap, one checks that freed blocks are taken
 * again, and one checks the requests that bypass the pool. Blocks are returned with the size and
 * alignment they were requested with, as memory resources require.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <utility>
#include <vector>

#include "engine/util/SizeClassPool.h"

namespace engine {
namespace {

// Counts what reaches the upstream, to tell pooled requests from passed-through ones.
class CountingUpstream final : public std::pmr::memory_resource {
public:
    int allocations = 0;
    int deallocations = 0;

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        ++allocations;
        return std::pmr::new_delete_resource()->allocate(bytes, alignment);
    }
    void do_deallocate(void* memory, std::size_t bytes, std::size_t alignment) override {
        ++deallocations;
        std::pmr::new_delete_resource()->deallocate(memory, bytes, alignment);
    }
    // Identity is the only equality here, because each object has its own counters.
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }
};

TEST(SizeClassPool, BlocksAreAlignedApartAndHoldTheirBytes) {
    // Declared before the pool so that it outlives it: the pool draws its memory from this
    // resource.
    CountingUpstream upstream;
    SizeClassPool pool(&upstream);
    // Sizes across the classes, the edges of a granule and the largest pooled block.
    const std::vector<std::size_t> sizes = {0, 1, 15, 16, 17, 48, 100, 1000, 4096, 8191, 8192};
    std::vector<std::pair<std::byte*, std::size_t>> blocks;
    for (int round = 0; round < 40; ++round) {
        for (const std::size_t size : sizes) {
            auto* block = static_cast<std::byte*>(pool.allocate(size, alignof(std::max_align_t)));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u) << size;
            // Each round writes its own number, 0 to 39, and nothing is freed until the checks are
            // done, so a block that reaches into another leaves the wrong value there.
            std::memset(block, round & 0xff, size);
            blocks.emplace_back(block, size);
        }
    }
    std::vector<std::pair<std::byte*, std::size_t>> sorted = blocks;
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        // Sorted by address, each block has to end at or before the start of the next; touching is
        // allowed.
        EXPECT_LE(sorted[i - 1].first + sorted[i - 1].second, sorted[i].first) << "blocks overlap";
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto [block, size] = blocks[i];
        // Blocks were stored round by round, 11 sizes each, so block 25 belongs to round 25 / 11 =
        // 2.
        const auto expected = static_cast<std::byte>((i / sizes.size()) & 0xff);
        EXPECT_TRUE(std::all_of(block, block + size, [&](std::byte b) { return b == expected; }))
            << "a later block wrote into block " << i;
    }
    for (const auto& [block, size] : blocks) {
        pool.deallocate(block, size, alignof(std::max_align_t));
    }
    EXPECT_EQ(upstream.deallocations, 0) << "chunks are kept for reuse";
}

TEST(SizeClassPool, AFreedBlockIsReusedAndTheUpstreamIsAskedOnlyForChunks) {
    CountingUpstream upstream;
    SizeClassPool pool(&upstream);
    void* first = pool.allocate(40, 16);
    pool.deallocate(first, 40, 16);
    // Requests of 40 and 33 bytes both fall in the 16-byte step from 33 to 48.
    EXPECT_EQ(pool.allocate(33, 16), first) << "the same size class gets the freed block back";
    EXPECT_EQ(upstream.allocations, 1);

    // A scene's worth of objects coming and going many times takes no more chunks after the first.
    std::vector<void*> live;
    const auto churn = [&] {
        for (int i = 0; i < 2000; ++i) {
            live.push_back(pool.allocate(static_cast<std::size_t>(16 + (i % 50) * 16), 16));
        }
        for (std::size_t i = 0; i < live.size(); ++i) {
            // The size is worked out from the index by the same formula as above, 16 to 800 bytes.
            // If the two drift apart, blocks go back with the wrong size.
            pool.deallocate(live[i], 16 + (i % 50) * 16, 16);
        }
        live.clear();
    };
    churn();
    // Taken after the first round, which may grow the pool; the next 20 must live on the blocks it
    // freed.
    const std::size_t afterFirst = pool.chunkBytes();
    for (int i = 0; i < 20; ++i) {
        churn();
    }
    EXPECT_EQ(pool.chunkBytes(), afterFirst);
}

TEST(SizeClassPool, LargeAndOverAlignedRequestsGoToTheUpstream) {
    CountingUpstream upstream;
    SizeClassPool pool(&upstream);
    void* large = pool.allocate(SizeClassPool::kLargestBlock + 1, 16);
    // 64 bytes would be small enough to pool, so the alignment alone sends this one upstream.
    void* aligned = pool.allocate(64, 64);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned) % 64, 0u);
    EXPECT_EQ(upstream.allocations, 2);
    pool.deallocate(large, SizeClassPool::kLargestBlock + 1, 16);
    pool.deallocate(aligned, 64, 64);
    EXPECT_EQ(upstream.deallocations, 2);
    EXPECT_EQ(pool.chunkBytes(), 0u);
}

}  // namespace
}  // namespace engine
