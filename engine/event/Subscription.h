#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <memory_resource>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/util/ObjectMemory.h"

namespace engine {

// One subscription to an event, held by the subscriber as a member: destroying or resetting it ends
// the subscription. The event hands out the handle and a lifetime token; once the event is gone the
// token has expired and ending does nothing, so the event and the subscriber may end in either order.
// Move-only; a moved-from handle holds nothing. Main-thread only, like the events themselves.
//
// Every component's every subscription makes one, so the handle keeps its end in place: a callable
// that is trivially copyable and at most kEndSize bytes (a lambda capturing the event and what
// identifies the listener), never on the heap.
class Subscription {
public:
    static constexpr std::size_t kEndSize = 48;

    Subscription() = default;
    // end() is called at most once, and only while eventAlive has not expired.
    template <class End>
    requires std::is_trivially_copyable_v<End> && std::is_invocable_v<const End&> Subscription(
        std::weak_ptr<const void> eventAlive, End end)
        : eventAlive_(std::move(eventAlive)) {
        static_assert(sizeof(End) <= kEndSize && alignof(End) <= alignof(std::max_align_t),
                      "a subscription's end is kept in the handle: capture less");
        ::new (static_cast<void*>(end_)) End(end);
        call_ = [](const std::byte* stored) { (*std::launder(reinterpret_cast<const End*>(stored)))(); };
    }
    ~Subscription() { Reset(); }

    Subscription(Subscription&& other) noexcept : eventAlive_(std::move(other.eventAlive_)) { Take(other); }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            eventAlive_ = std::move(other.eventAlive_);
            Take(other);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    // Ends the subscription now; nothing happens when it has ended or its event is gone.
    void Reset() {
        const auto call = std::exchange(call_, nullptr);
        const bool eventLives = !eventAlive_.expired();
        eventAlive_.reset();
        if (call != nullptr && eventLives) {
            call(end_);
        }
    }

    // Holds a subscription whose event still lives.
    bool active() const { return call_ != nullptr && !eventAlive_.expired(); }

private:
    // The end's bytes are trivially copyable, so a move copies them.
    void Take(Subscription& other) noexcept {
        std::memcpy(end_, other.end_, kEndSize);
        call_ = std::exchange(other.call_, nullptr);
    }

    std::weak_ptr<const void> eventAlive_;
    void (*call_)(const std::byte*) = nullptr;
    alignas(std::max_align_t) std::byte end_[kEndSize]{};
};

// The token an event keeps for its handles: it expires with the event. A copied or moved event gets
// a token of its own, since handles belong to the event they were made by.
class SubscriptionSource {
public:
    SubscriptionSource() = default;
    SubscriptionSource(const SubscriptionSource&) {}
    SubscriptionSource& operator=(const SubscriptionSource&) { return *this; }
    ~SubscriptionSource() = default;

    std::weak_ptr<const void> token() {
        if (!alive_) {
            alive_ = std::allocate_shared<char>(std::pmr::polymorphic_allocator<char>(&ObjectMemory()));
        }
        return alive_;
    }

private:
    std::shared_ptr<const void> alive_;
};

}  // namespace engine
