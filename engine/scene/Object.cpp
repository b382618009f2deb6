#include "engine/scene/Object.h"

#include <atomic>

namespace engine {

namespace {
// Creation numbers order components that share an execution order; unique across engines.
std::atomic<std::uint64_t> nextInstanceId{1};
}  // namespace

Object::Object()
    : life_(std::make_shared<detail::ObjectLife>()),
      instanceId_(nextInstanceId.fetch_add(1, std::memory_order_relaxed)) {
    life_->object = this;
}

Object::~Object() { MarkDestroyed(); }

}  // namespace engine
