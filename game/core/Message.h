#pragma once

#include "game/core/Callback.h"
#include "game/core/ICallable.h"
#include "game/core/MessageCore.h"
#include "game/core/MessageOptimizeType.h"

namespace game {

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
// receivers: unsubscribe before a receiver goes away. A message must outlive its running say and is
// neither copied nor moved. Main-thread only.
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
};

}  // namespace game
