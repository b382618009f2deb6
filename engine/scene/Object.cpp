/*
 * Gives each object its creation number and a shared life record, and takes its storage from
 * ObjectMemory(). Handles share the record, so they can still read null after the object is gone.
 */
#include "engine/scene/Object.h"

#include <atomic>
#include <memory_resource>

#include "engine/util/ObjectMemory.h"

namespace engine {

namespace {
// Creation numbers order components that share an execution order; unique across engines.
std::atomic<std::uint64_t> nextInstanceId{1};
}  // namespace

Object::Object()
    : life_(std::allocate_shared<detail::ObjectLife>(
          std::pmr::polymorphic_allocator<detail::ObjectLife>(&ObjectMemory()))),
      instanceId_(nextInstanceId.fetch_add(1, std::memory_order_relaxed)) {
    life_->object = this;
}

Object::~Object() {
    MarkDestroyed();
}

void* Object::operator new(std::size_t size) {
    return ObjectMemory().allocate(size, alignof(std::max_align_t));
}

// Size and alignment must match those given to allocate.
void Object::operator delete(void* memory, std::size_t size) noexcept {
    ObjectMemory().deallocate(memory, size, alignof(std::max_align_t));
}

}  // namespace engine
