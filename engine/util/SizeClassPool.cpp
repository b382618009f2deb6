/*
 * Serves small blocks from per-size free lists and cuts new ones off the current chunk when a list
 * is empty. Allocation and release derive the list index from the byte count in the same way, so a
 * block must come back with the size it was requested with. Chunks return upstream only in the
 * destructor, which ends the life of blocks still in use.
 */
#include "engine/util/SizeClassPool.h"

#include <algorithm>

namespace engine {

SizeClassPool::SizeClassPool(std::pmr::memory_resource* upstream) : upstream_(upstream) {}

SizeClassPool::~SizeClassPool() {
    for (void* chunk : chunks_) {
        upstream_->deallocate(chunk, kChunkBytes, kGranule);
    }
}

void* SizeClassPool::do_allocate(std::size_t bytes, std::size_t alignment) {
    if (bytes > kLargestBlock || alignment > kGranule) {
        return upstream_->allocate(bytes, alignment);
    }
    // With a 16-byte granule, 17 to 32 bytes give index 1; zero is set apart because 0 - 1 would
    // wrap to a huge index.
    const std::size_t index = bytes == 0 ? 0 : (bytes - 1) / kGranule;
    if (FreeBlock* block = free_[index]) {
        free_[index] = block->next;
        return block;
    }
    const std::size_t size = (index + 1) * kGranule;
    if (carveLeft_ < size) {
        // The rest of the chunk goes to the lists of the sizes it still holds, largest first.
        while (carveLeft_ >= kGranule) {
            const std::size_t piece = std::min(carveLeft_, kLargestBlock);
            do_deallocate(carve_, piece, kGranule);
            carve_ += piece;
            carveLeft_ -= piece;
        }
        // Reserved before the chunk is taken, so push_back cannot throw and leave it without an
        // owner.
        chunks_.reserve(chunks_.size() + 1);
        carve_ = static_cast<std::byte*>(upstream_->allocate(kChunkBytes, kGranule));
        chunks_.push_back(carve_);
        carveLeft_ = kChunkBytes;
    }
    void* block = carve_;
    carve_ += size;
    carveLeft_ -= size;
    return block;
}

void SizeClassPool::do_deallocate(void* memory, std::size_t bytes, std::size_t alignment) {
    if (bytes > kLargestBlock || alignment > kGranule) {
        upstream_->deallocate(memory, bytes, alignment);
        return;
    }
    const std::size_t index = bytes == 0 ? 0 : (bytes - 1) / kGranule;
    auto* block = static_cast<FreeBlock*>(memory);
    block->next = free_[index];
    free_[index] = block;
}

}  // namespace engine
