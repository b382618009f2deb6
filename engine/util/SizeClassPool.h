#pragma once

#include <array>
#include <cstddef>
#include <memory_resource>
#include <vector>

namespace engine {

// A memory resource for many small blocks that come and go: requests up to kLargestBlock bytes are
// rounded up to a multiple of kGranule and served from a free list per size, refilled by carving
// chunks taken from the upstream resource; larger or over-aligned requests go to the upstream
// directly. A block given back goes to the front of its size's list, so the next request of that
// size reuses it at once: allocation and release are a few instructions, with no search.
//
// What it takes from the upstream it keeps until it is destroyed. Not thread-safe.
class SizeClassPool final : public std::pmr::memory_resource {
public:
    static constexpr std::size_t kGranule = alignof(std::max_align_t);
    static constexpr std::size_t kLargestBlock = 8192;
    static constexpr std::size_t kChunkBytes = 64 * 1024;

    explicit SizeClassPool(std::pmr::memory_resource* upstream = std::pmr::new_delete_resource());
    ~SizeClassPool() override;
    SizeClassPool(const SizeClassPool&) = delete;
    SizeClassPool& operator=(const SizeClassPool&) = delete;

    // Bytes taken from the upstream for chunks so far.
    std::size_t chunkBytes() const { return chunks_.size() * kChunkBytes; }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static constexpr std::size_t kClasses = kLargestBlock / kGranule;

    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void* memory, std::size_t bytes, std::size_t alignment) override;
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }

    std::pmr::memory_resource* upstream_;
    std::array<FreeBlock*, kClasses> free_{};
    std::byte* carve_ = nullptr;  // the unused rest of the newest chunk
    std::size_t carveLeft_ = 0;
    std::vector<void*> chunks_;
};

}  // namespace engine
