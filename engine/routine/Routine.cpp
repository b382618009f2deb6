/*
 * Covers the life of a coroutine frame: its memory comes from ObjectMemory, the Routine holding
 * the handle destroys it, and its end either resumes the continuation or requests a stop.
 */
#include "engine/routine/Routine.h"

#include <exception>

#include <fmt/format.h>

#include "engine/log/Log.h"
#include "engine/scene/Component.h"
#include "engine/util/ObjectMemory.h"

namespace engine {

void* Routine::promise_type::operator new(std::size_t size) {
    return ObjectMemory().allocate(size, alignof(std::max_align_t));
}

// Size and alignment match those given to allocate.
void Routine::promise_type::operator delete(void* memory, std::size_t size) noexcept {
    ObjectMemory().deallocate(memory, size, alignof(std::max_align_t));
}

void Routine::promise_type::unhandled_exception() noexcept {
    // Read later by FinalAwaiter, which then does not resume the continuation.
    failed_ = true;
    const SceneObject* context = state_ && state_->owner ? &state_->owner->gameObject() : nullptr;
    try {
        // Rethrows the exception in flight so the handlers below can tell its type.
        throw;
    } catch (const std::exception& e) {
        log::Error(fmt::format("Routine ended by an exception: {}", e.what()), context);
    } catch (...) {
        log::Error("Routine ended by an unknown exception", context);
    }
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& promise = h.promise();
    if (promise.continuation_ && !promise.failed_) {
        return promise.continuation_;
    }
    // Reached without a continuation or after a failure; the no-op handle returns control to
    // whoever resumed the coroutine.
    if (promise.state_) {
        promise.state_->stopRequested = true;
    }
    return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    // Without this check a self-move would destroy its own frame.
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) {
        handle_.destroy();
    }
}

}  // namespace engine
