#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <memory_resource>
#include <utility>
#include <vector>

#include "engine/event/Subscription.h"
#include "engine/util/ObjectMemory.h"

namespace engine {

// Which event to use: a DesignerEvent is what a designer wires in a scene or template (a button's
// click, an animation's cue) and what the engine's platform services raise; code listens to it
// where nothing else is offered, through AddScopedListener's handle. Events between pieces of the
// game's own code are game::Message.
//
// The engine's event: the calls designers wire in a scene or template, then the listeners code
// adds at run time (platform services' events have only these). Invoke calls them all in that order. A list
// that an Invoke (or a copy of the event) holds is replaced, never edited, so listeners added or removed
// during an Invoke take effect from the next one and an Invoke allocates nothing; a list nobody else holds is
// edited where it is. The lists live in the object memory, as the scene objects whose events they mostly are.
template <class... Args>
class DesignerEvent {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    // A call wired by content; it stays for the event's life and runs before the run-time listeners.
    void AddPersistentListener(Listener call) { Insert(true, std::move(call)); }
    int GetPersistentEventCount() const {
        return static_cast<int>(
            std::count_if(calls_->begin(), calls_->end(), [](const Entry& e) { return e.persistent; }));
    }

    ListenerId AddListener(Listener listener) { return Insert(false, std::move(listener)); }
    // AddListener, and a handle that removes the listener when it is destroyed or reset, unless the
    // event has ended first. A copy of the event copies the listener but not the handle's hold on it.
    [[nodiscard]] Subscription AddScopedListener(Listener listener) {
        const ListenerId id = AddListener(std::move(listener));
        return Subscription(source_.token(), [this, id] { RemoveListener(id); });
    }
    void RemoveListener(ListenerId id) {
        Replace([id](Entries& calls) {
            std::erase_if(calls, [id](const Entry& e) { return !e.persistent && e.id == id; });
        });
    }
    // Removes the run-time listeners; the designer's calls stay.
    void RemoveAllListeners() {
        Replace([](Entries& calls) { std::erase_if(calls, [](const Entry& e) { return !e.persistent; }); });
    }

    // The designer's calls and the run-time listeners together.
    int listenerCount() const { return static_cast<int>(calls_->size()); }

    void Invoke(Args... args) const {
        if (calls_->empty()) {
            return;  // most events have no listener: skip taking a hold on the list
        }
        const std::shared_ptr<const Entries> calls = calls_;
        for (const Entry& entry : *calls) {
            entry.listener(args...);
        }
    }

private:
    struct Entry {
        ListenerId id;
        bool persistent;
        Listener listener;
    };

    using Entries = std::pmr::vector<Entry>;

    template <class F>
    void Replace(F&& edit) {
        if (calls_.use_count() == 1) {
            edit(*calls_);
            return;
        }
        // Made empty with the object memory's allocator (uses-allocator construction), then filled.
        auto next = std::allocate_shared<Entries>(std::pmr::polymorphic_allocator<Entries>(&ObjectMemory()));
        next->reserve(calls_->size() + 1);
        next->insert(next->end(), calls_->begin(), calls_->end());
        edit(*next);
        calls_ = std::move(next);
    }

    ListenerId Insert(bool persistent, Listener listener) {
        const ListenerId id = nextId_++;
        Replace([&](Entries& calls) {
            const auto at = persistent ? std::find_if(calls.begin(), calls.end(),
                                                      [](const Entry& e) { return !e.persistent; })
                                       : calls.end();
            calls.insert(at, Entry{id, persistent, std::move(listener)});
        });
        return id;
    }

    // Every event without listeners shares one empty list (never edited: it is never held once only),
    // so a new event allocates nothing.
    static const std::shared_ptr<Entries>& NoCalls() {
        static const auto none = std::make_shared<Entries>();
        return none;
    }

    std::shared_ptr<Entries> calls_ = NoCalls();
    ListenerId nextId_ = 1;
    SubscriptionSource source_;
};

}  // namespace engine
