#pragma once

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "game/core/CountingMessage.h"
#include "game/core/ICallable.h"
#include "game/core/Message.h"
#include "game/core/NoReceiverMessage.h"

namespace game {

// Many messages of one shape behind one object, keyed by an id (any type with std::hash and ==).
// A channel is created, with ForCall storage, when its first callback subscribes and dropped when its
// last one leaves. A channel dropped while it is saying is kept until that say has ended, so its
// callbacks may unsubscribe freely. Main-thread only.
template <class Id, class Msg, class... Args>
class MessageChannelsBase {
public:
    using CallbackType = Callback<Args...>;
    using Map = std::unordered_map<Id, Msg>;

    MessageChannelsBase(const MessageChannelsBase&) = delete;
    MessageChannelsBase& operator=(const MessageChannelsBase&) = delete;

    bool Contains(const Id& id, const CallbackType& callback) const {
        const auto found = messages_.find(id);
        return found != messages_.end() && found->second.Contains(callback);
    }

    void Subscribe(const Id& id, const CallbackType& callback) {
        ReleaseRetired();
        messages_.try_emplace(id).first->second.Subscribe(callback);
    }

    void Unscribe(const Id& id, const CallbackType& callback) {
        ReleaseRetired();
        const auto found = messages_.find(id);
        if (found == messages_.end()) {
            return;
        }
        found->second.Unscribe(callback);
        if (found->second.HasSubscribers()) {
            return;
        }
        if (found->second.IsSaying()) {
            retired_.push_back(messages_.extract(found));
        } else {
            messages_.erase(found);
        }
    }

    void TryUnscribe(const Id& id, const CallbackType& callback) { Unscribe(id, callback); }

    // The open channels.
    const Map& m_messages() const { return messages_; }

protected:
    MessageChannelsBase() = default;
    ~MessageChannelsBase() = default;

    Msg* Find(const Id& id) {
        const auto found = messages_.find(id);
        return found == messages_.end() ? nullptr : &found->second;
    }

    // The channel as a say-only message; the shared do-nothing message when nobody listens. Valid
    // until the channel is dropped.
    ICallable<Args...>& To(const Id& id) {
        if (Msg* message = Find(id)) {
            return *message;
        }
        return NoReceiverMessage<Args...>::INSTANCE;
    }

    // Whether a channel, open or dropped, is in the middle of a say.
    bool AnySaying() const {
        return std::any_of(messages_.begin(), messages_.end(),
                           [](const auto& e) { return e.second.IsSaying(); }) ||
               std::any_of(retired_.begin(), retired_.end(),
                           [](const auto& n) { return n.mapped().IsSaying(); });
    }

private:
    void ReleaseRetired() {
        std::erase_if(retired_,
                      [](const typename Map::node_type& node) { return !node.mapped().IsSaying(); });
    }

    Map messages_;
    std::vector<typename Map::node_type> retired_;
};

template <class Id, class... Args>
class MessageChannels : public MessageChannelsBase<Id, Message<Args...>, Args...> {
public:
    MessageChannels() = default;
    using MessageChannelsBase<Id, Message<Args...>, Args...>::To;
};

// Channels whose messages count their says (m_callCount, from 0 for every new channel).
template <class Id, class... Args>
class CountingMessageChannels : public MessageChannelsBase<Id, CountingMessage<Args...>, Args...> {
public:
    CountingMessageChannels() = default;
    using MessageChannelsBase<Id, CountingMessage<Args...>, Args...>::To;
};

}  // namespace game
