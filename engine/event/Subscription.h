#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace engine {

// One subscription to an event, held by the subscriber as a member: destroying or resetting it ends
// the subscription. The event hands out the handle and a lifetime token; once the event is gone the
// token has expired and ending does nothing, so the event and the subscriber may end in either order.
// Move-only; a moved-from handle holds nothing. Main-thread only, like the events themselves.
class Subscription {
public:
    Subscription() = default;
    // end is called at most once, and only while eventAlive has not expired.
    Subscription(std::weak_ptr<const void> eventAlive, std::function<void()> end)
        : eventAlive_(std::move(eventAlive)), end_(std::move(end)) {}
    ~Subscription() { Reset(); }

    Subscription(Subscription&& other) noexcept
        : eventAlive_(std::move(other.eventAlive_)), end_(std::exchange(other.end_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            eventAlive_ = std::move(other.eventAlive_);
            end_ = std::exchange(other.end_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    // Ends the subscription now; nothing happens when it has ended or its event is gone.
    void Reset() {
        std::function<void()> end = std::exchange(end_, nullptr);
        const bool eventLives = !eventAlive_.expired();
        eventAlive_.reset();
        if (end && eventLives) {
            end();
        }
    }

    // Holds a subscription whose event still lives.
    bool active() const { return end_ != nullptr && !eventAlive_.expired(); }

private:
    std::weak_ptr<const void> eventAlive_;
    std::function<void()> end_;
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
            alive_ = std::make_shared<char>();
        }
        return alive_;
    }

private:
    std::shared_ptr<const void> alive_;
};

}  // namespace engine
