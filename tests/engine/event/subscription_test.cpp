/*
 * Checks Subscription, a handle that ends a listener when it is reset or destroyed, on its own and
 * together with DesignerEvent. The event keeps persistent listeners, which run first, apart from
 * those added in code. An Invoke works on the listeners present when it began, so changes made by
 * a listener count from the next call. A handle may outlive its event, and a copied event has its
 * own list that the handle does not reach.
 */
#include "engine/event/Subscription.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/event/DesignerEvent.h"

namespace engine {
namespace {

TEST(DesignerEventSubscriptionTest, TheHandleRemovesItsListenerOnlyAndTheDesignersCallsStay) {
    DesignerEvent<int> event;
    std::vector<std::string> calls;
    event.AddPersistentListener([&](int v) { calls.push_back("designer:" + std::to_string(v)); });
    const auto plain = event.AddListener([&](int v) { calls.push_back("plain:" + std::to_string(v)); });
    {
        Subscription scoped =
            event.AddScopedListener([&](int v) { calls.push_back("scoped:" + std::to_string(v)); });
        EXPECT_TRUE(scoped.active());
        EXPECT_EQ(event.listenerCount(), 3);
        event.Invoke(1);
    }
    event.Invoke(2);
    // The scoped listener left with its block and the plain one goes here, so the persistent one
    // makes the count 1.
    event.RemoveListener(plain);
    EXPECT_EQ(event.listenerCount(), 1);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"designer:1", "plain:1", "scoped:1", "designer:2", "plain:2"}));
}

TEST(DesignerEventSubscriptionTest, TheEventEndingFirstLeavesTheHandleHarmless) {
    // On the heap, so the sanitizers see any touch of the event after it ended.
    auto event = std::make_unique<DesignerEvent<>>();
    int calls = 0;
    Subscription scoped = event->AddScopedListener([&] { ++calls; });
    event->Invoke();
    event.reset();
    EXPECT_FALSE(scoped.active());
    // Must do nothing now: the list it would edit has been freed.
    scoped.Reset();
    EXPECT_EQ(calls, 1);
}

TEST(DesignerEventSubscriptionTest, AHandleEndedDuringAnInvokeTakesEffectFromTheNextOne) {
    DesignerEvent<> event;
    std::vector<std::string> calls;
    // Declared empty ahead of first, so that the lambda can capture it by reference; the real
    // handle is moved in afterwards.
    Subscription second;
    Subscription first = event.AddScopedListener([&] {
        calls.push_back("first");
        second.Reset();
    });
    second = event.AddScopedListener([&] { calls.push_back("second"); });
    event.Invoke();
    event.Invoke();
    // "second" still runs in the first Invoke, though its handle was reset just before its turn,
    // and is absent from the second.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "first"}));
}

TEST(DesignerEventSubscriptionTest, ACopyOfTheEventKeepsTheListenerTheHandleNoLongerReaches) {
    DesignerEvent<> original;
    int calls = 0;
    Subscription scoped = original.AddScopedListener([&] { ++calls; });
    const DesignerEvent<> copy = original;
    scoped.Reset();
    original.Invoke();
    copy.Invoke();
    EXPECT_EQ(original.listenerCount(), 0);
    EXPECT_EQ(copy.listenerCount(), 1);
    // The single call comes from the copy.
    EXPECT_EQ(calls, 1);
}

TEST(DesignerEventSubscriptionTest,
     AListenerAddedDuringAnInvokeOrAfterACopyReachesOnlyItsEventFromTheNextInvoke) {
    DesignerEvent<> event;
    std::vector<std::string> calls;
    bool added = false;
    event.AddListener([&] {
        calls.push_back("first");
        // Adds once; without the flag every Invoke would grow the list by another listener.
        if (!added) {
            added = true;
            event.AddListener([&] { calls.push_back("added"); });
        }
    });
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    const DesignerEvent<> copy = event;
    event.AddPersistentListener([&] { calls.push_back("designer"); });
    event.AddListener([&] { calls.push_back("late"); });
    calls.clear();
    event.Invoke();
    // "designer" was registered after "first" and "added" but runs ahead of them, being
    // persistent.
    EXPECT_EQ(calls, (std::vector<std::string>{"designer", "first", "added", "late"}));
    calls.clear();
    copy.Invoke();
    // The copy was taken before "designer" and "late" were registered, so it knows neither.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST(SubscriptionTest, EndsOnceAtMostAndNotAfterItsEventIsGone) {
    // Stands in for the event's lifetime: once it is released, a handle must not run its end
    // action.
    auto alive = std::make_shared<int>(0);
    int ends = 0;
    Subscription a(alive, [&] { ++ends; });
    Subscription b = std::move(a);
    a.Reset();  // moved from: holds nothing
    EXPECT_EQ(ends, 0);
    b.Reset();
    b.Reset();
    EXPECT_EQ(ends, 1);
    {
        Subscription c(alive, [&] { ++ends; });
        // The token goes before c does, so c's destructor skips the action and ends stays at 1.
        alive.reset();
    }
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(Subscription().active());
}

}  // namespace
}  // namespace engine
