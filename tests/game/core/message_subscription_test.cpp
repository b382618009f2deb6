/*
 * Tests the handle returned by SubscribeScoped, which ties a subscription to an object's lifetime:
 * resetting, destroying or overwriting the handle takes the callback off the message. Either side
 * may end first, so the handle must also notice that its message is gone. Most cases run once per
 * MessageOptimizeType and use active(), HasSubscribers() and a shared journal to see whether a
 * callback is still attached.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/core/CountingMessage.h"
#include "game/core/Message.h"

namespace game {
namespace {

// A subscriber that keeps its subscription as a member, as components do.
struct Receiver {
    std::string name;
    std::vector<std::string>* journal = nullptr;
    // Declared last and so destroyed first: the callback comes off while the name and journal it
    // uses still exist.
    Subscription subscription{};

    void On(int value) { journal->push_back(name + ":" + std::to_string(value)); }
};

class MessageSubscriptionTest : public ::testing::TestWithParam<MessageOptimizeType> {
protected:
    std::vector<std::string> journal;
};

// Runs each TEST_P of the fixture once for either storage; the lambda makes the mode readable in
// the test name.
INSTANTIATE_TEST_SUITE_P(BothKinds, MessageSubscriptionTest,
                         ::testing::Values(MessageOptimizeType::ForCall, MessageOptimizeType::ForSubscribe),
                         [](const auto& instance) {
                             return instance.param == MessageOptimizeType::ForCall ? "ForCall"
                                                                                   : "ForSubscribe";
                         });

TEST_P(MessageSubscriptionTest, TheSubscriberEndingFirstTakesItsCallbackOff) {
    Message<int> message(GetParam());
    // On the heap so that it can end before the message does. The subscription is made only after
    // the object has its final address, because the callback binds that address.
    auto first = std::make_unique<Receiver>(Receiver{"first", &journal});
    Receiver second{"second", &journal};
    first->subscription = message.SubscribeScoped({first.get(), &Receiver::On});
    second.subscription = message.SubscribeScoped({&second, &Receiver::On});
    EXPECT_TRUE(first->subscription.active());
    message.Say(1);
    first.reset();
    message.Say(2);
    second.subscription.Reset();
    EXPECT_FALSE(second.subscription.active());
    EXPECT_FALSE(message.HasSubscribers());
    message.Say(3);
    // Only the two entries of the first say can come in either order. After that a single receiver
    // is left, so "second:2" is fixed in third place.
    std::sort(journal.begin(), journal.begin() + 2);  // ForSubscribe says in no particular order
    EXPECT_EQ(journal, (std::vector<std::string>{"first:1", "second:1", "second:2"}));
}

// Once the message is gone the handle reports inactive, and resetting, moving or destroying it
// must not reach for the message again.
TEST_P(MessageSubscriptionTest, TheMessageEndingFirstLeavesTheHandleHarmless) {
    // The message lives on the heap, so the sanitizers see any touch of it after it ended.
    auto message = std::make_unique<CountingMessage<int>>(GetParam());
    Receiver receiver{"receiver", &journal};
    receiver.subscription = message->SubscribeScoped({&receiver, &Receiver::On});
    message->Say(1);
    message.reset();
    EXPECT_FALSE(receiver.subscription.active());
    receiver.subscription.Reset();
    Subscription moved = std::move(receiver.subscription);
    EXPECT_FALSE(moved.active());
    EXPECT_EQ(journal, (std::vector<std::string>{"receiver:1"}));
}

// Ownership of the subscription follows the move, so resetting the emptied source leaves the
// callback on. Assigning a new handle over members[0] first releases nothing else than the old
// subscription: first loses its callback and second keeps the new one, hence 1 and 3 are heard but
// not 2.
TEST_P(MessageSubscriptionTest, AMovedHandleKeepsTheSubscriptionAndReassigningEndsTheOldOne) {
    Message<int> first(GetParam());
    Message<int> second(GetParam());
    Receiver receiver{"receiver", &journal};
    Subscription held = first.SubscribeScoped({&receiver, &Receiver::On});
    std::vector<Subscription> members;
    members.push_back(std::move(held));
    EXPECT_FALSE(held.active());  // NOLINT(bugprone-use-after-move): a moved-from handle holds nothing
    held.Reset();
    EXPECT_TRUE(first.HasSubscribers());
    first.Say(1);
    members[0] = second.SubscribeScoped({&receiver, &Receiver::On});
    EXPECT_FALSE(first.HasSubscribers());
    EXPECT_TRUE(second.HasSubscribers());
    first.Say(2);
    second.Say(3);
    // Destroying the handle inside the vector is enough to unsubscribe; no explicit Reset is
    // needed.
    members.clear();
    EXPECT_FALSE(second.HasSubscribers());
    EXPECT_EQ(journal, (std::vector<std::string>{"receiver:1", "receiver:3"}));
}

// Each receiver resets its handle from inside its own callback, so the message loses subscribers
// while it walks them. Both must still be called by the first say and neither by the second.
TEST_P(MessageSubscriptionTest, ASubscriberMayEndItsSubscriptionWhileTheMessageSays) {
    Message<int> message(GetParam());
    struct Once {
        int calls = 0;
        Subscription subscription{};
        void On(int) {
            ++calls;
            subscription.Reset();
        }
    };
    // Declared after the message, so both handles end before it does.
    Once a;
    Once b;
    a.subscription = message.SubscribeScoped({&a, &Once::On});
    b.subscription = message.SubscribeScoped({&b, &Once::On});
    message.Say(1);
    message.Say(2);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    EXPECT_FALSE(message.HasSubscribers());
}

// A handle does not lock its callback in place: a direct Unscribe with an equal callback removes
// it, and the handle must then cope with having nothing left to remove.
TEST(MessageSubscriptionPlainTest, UnscribeStillTakesOffACallbackAHandleHolds) {
    Message<int> message;
    std::vector<std::string> journal;
    Receiver receiver{"receiver", &journal};
    receiver.subscription = message.SubscribeScoped({&receiver, &Receiver::On});
    message.Unscribe({&receiver, &Receiver::On});
    message.Say(1);
    // Ending the handle afterwards finds nothing to take off.
    receiver.subscription.Reset();
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(message.HasSubscribers());
}

}  // namespace
}  // namespace game
