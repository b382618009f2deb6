#pragma once

#include "game/core/Callback.h"
#include "game/core/ICallable.h"
#include "game/core/MessageCore.h"
#include "game/core/MessageOptimizeType.h"

namespace game {

// Events come in two kinds. A Message is the game's event between pieces of code: code subscribes a
// callback bound to a receiver and unsubscribes it (Unscribe) when the receiver goes away, or holds
// the Subscription that SubscribeScoped returns, which ends itself. engine::DesignerEvent is the
// event a designer wires in a scene or template (a button's click, an animation's cue); code adds
// listeners to it only where a platform service or an engine element offers no Message.

// Ends a subscription when it is destroyed; see engine/event/Subscription.h.
using Subscription = engine::Subscription;

// A synchronous event with zero to four arguments. Say calls every subscribed callback on the caller's
// thread, in subscription order (ForCall), before it returns:
//
//     Message<int> m_onGoldCountChanged;
//     m_onGoldCountChanged.Subscribe({this, &GarageView::OnGold});
//     m_onGoldCountChanged.Say(120);
//     m_onGoldCountChanged.Unscribe({this, &GarageView::OnGold});
//
// Changes made while saying do not affect the running say. Saying a message from one of its own
// callbacks raises MessageExceptions::RecursiveCallException. The message owns its callbacks, not their
// receivers: unsubscribe before a receiver goes away, or let a Subscription member do it:
//
//     Subscription _onGold;                                                       // a member
//     _onGold = player.m_onGoldCountChanged.SubscribeScoped({this, &GarageView::OnGold});  // in Awake
//
// A message must outlive its running say and is neither copied nor moved. Main-thread only.
template <class... Args>
class Message : public ICallable<Args...>, public detail::MessageCore {
public:
    using CallbackType = Callback<Args...>;

    Message() : MessageCore(MessageOptimizeType::ForCall) {}
    explicit Message(MessageOptimizeType optimizeType) : MessageCore(optimizeType) {}

    void Say(Param<Args>... args) override {
        if (m_optimizeType == MessageOptimizeType::ForCall) {
            SayScope scope(*this);
            for (const detail::CallbackCore& callback : InvocationList()) {
                CallbackType::Invoke(callback, args...);
            }
            return;
        }
        if (m_actions.empty()) {
            return;
        }
        SayScope scope(*this);
        for (const detail::CallbackCore& callback : m_actions) {
            CallbackType::Invoke(callback, args...);
        }
        ApplyRemoves();
        ApplyAdditions();
    }

    // Adds the callback unless an equal one is subscribed.
    void Subscribe(const CallbackType& callback) { SubscribeCore(callback.Core()); }
    // Removes the callback equal to this one; nothing happens when there is none.
    void Unscribe(const CallbackType& callback) { UnscribeCore(callback.Core()); }
    void TryUnscribe(const CallbackType& callback) {
        if (Contains(callback)) {
            Unscribe(callback);
        }
    }
    bool Contains(const CallbackType& callback) const { return ContainsCore(callback.Core()); }

    // Subscribe, and a handle that Unscribes the callback when it is destroyed or reset, unless the
    // message has ended first. The handle stands for the callback: an equal callback subscribed
    // without it is subscribed once, and the handle ends that subscription too.
    [[nodiscard]] Subscription SubscribeScoped(const CallbackType& callback) {
        Subscribe(callback);
        return Subscription(SubscriptionToken(), [this, callback] { Unscribe(callback); });
    }
};

}  // namespace game
