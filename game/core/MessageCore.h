#pragma once

#include <memory_resource>
#include <span>
#include <unordered_set>
#include <vector>

#include "engine/event/Subscription.h"
#include "engine/util/ObjectMemory.h"
#include "game/core/Callback.h"
#include "game/core/MessageOptimizeType.h"

namespace game::detail {

// Everything of a message that does not depend on its argument types: the storage, the subscribe
// rules and the saying flag. Message<Args...> adds the typed front and the call loop.
class MessageCore {
public:
    MessageCore(const MessageCore&) = delete;
    MessageCore& operator=(const MessageCore&) = delete;

    bool HasSubscribers() const;
    bool IsSaying() const { return m_isSaying; }

protected:
    explicit MessageCore(MessageOptimizeType optimizeType) : m_optimizeType(optimizeType) {}
    ~MessageCore() = default;

    void SubscribeCore(const CallbackCore& callback);
    void UnscribeCore(const CallbackCore& callback);
    bool ContainsCore(const CallbackCore& callback) const;
    // Expires when the message ends, so its subscription handles know it is gone.
    std::weak_ptr<const void> SubscriptionToken() { return _subscriptionSource.token(); }

    // Marks the start and end of a say; the end runs also while an error unwinds.
    class SayScope {
    public:
        explicit SayScope(MessageCore& message) : message_(message) {
            if (message_.m_isSaying) {
                ThrowRecursiveCall();
            }
            message_.m_isSaying = true;
        }
        ~SayScope() {
            message_.m_isSaying = false;
            if (!message_._walked.empty()) {
                message_.ReleaseWalked();
            }
        }
        SayScope(const SayScope&) = delete;
        SayScope& operator=(const SayScope&) = delete;

    private:
        MessageCore& message_;
    };

    // The ForCall list as it stands; stays valid for the rest of the say even if the list is replaced.
    std::span<const CallbackCore> InvocationList() const { return m_action; }

    void ApplyRemoves();
    void ApplyAdditions();

    using CallbackSet = std::unordered_set<CallbackCore, CallbackCoreHash>;

    // ForCall: the invocation list in subscription order. Edited in place between says; during a say
    // only replaced, so the running say walks the list it started with. In the engine's object memory,
    // as the components that own most messages.
    std::pmr::vector<CallbackCore> m_action{&engine::ObjectMemory()};
    // ForSubscribe: the subscribers, and the requests made during the running say.
    CallbackSet m_actions;
    CallbackSet m_actionsToAdd;
    CallbackSet m_actionsToRemove;
    bool m_isSaying = false;
    const MessageOptimizeType m_optimizeType;

private:
    [[noreturn]] static void ThrowRecursiveCall();
    void Install(std::pmr::vector<CallbackCore> next);
    void ReleaseWalked();

    // The list the running say walks, kept alive here once a change has replaced it.
    std::pmr::vector<CallbackCore> _walked{&engine::ObjectMemory()};
    engine::SubscriptionSource _subscriptionSource;
};

}  // namespace game::detail
