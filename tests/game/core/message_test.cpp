/*
 * Specifies callbacks and the message that calls them: how callbacks compare, and what happens
 * when subscriptions change, callbacks throw or a say recurses. MessageInBothModes holds the rules
 * common to both storages, while the MessageForCall and MessageForSubscribe tests pin down where
 * they differ. In the first, a say walks the list it started with, in subscription order; in the
 * second, requests made during a say are pending until a say completes. Receivers write to a
 * shared journal, which shows both the calls and, where it is defined, their order.
 */
#include "game/core/Message.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/core/CountingMessage.h"
#include "game/core/MessageExceptions.h"
#include "game/core/NoReceiverMessage.h"

namespace game {
namespace {

// A receiver that writes "<name>:<value>" into a shared journal for every call.
struct Listener {
    std::string name;
    // Borrowed: the journal must outlive the listener.
    std::vector<std::string>* journal = nullptr;

    void On(int value) { journal->push_back(name + ":" + std::to_string(value)); }
    void Other(int value) { journal->push_back(name + "/other:" + std::to_string(value)); }
    // Const, to check that callbacks can bind const member functions and const receivers.
    void Peek(int value) const { journal->push_back(name + "/const:" + std::to_string(value)); }
};

// Listener has no virtual functions and this class adds some, so on common ABIs the Listener part
// does not start at the object's own address. That makes it a useful receiver for comparing
// callbacks built from base and derived pointers.
struct DerivedListener : Listener {
    DerivedListener(std::string name_, std::vector<std::string>* journal_)
        : Listener{std::move(name_), journal_} {}
    virtual ~DerivedListener() = default;
    virtual void Virtual(int value) { journal->push_back(name + "/virtual:" + std::to_string(value)); }
};

// A free function has no receiver to carry a journal, so FreeOn finds it here. A test has to set
// it before FreeOn is called.
std::vector<std::string>* freeJournal = nullptr;
void FreeOn(int value) {
    freeJournal->push_back("free:" + std::to_string(value));
}

// Unscribe relies on this equality, because callers build a second callback instead of keeping the
// first. Receiver and operation both count, but not the way of building: braces, MakeCallback and
// Bind must agree.
TEST(Callback, EqualWhenBindingTheSameReceiverAndOperationHoweverBuilt) {
    std::vector<std::string> journal;
    DerivedListener a("a", &journal);
    DerivedListener b("b", &journal);

    const Callback<int> braced{&a, &Listener::On};
    EXPECT_EQ(braced, MakeCallback(&a, &Listener::On));
    EXPECT_EQ(braced, Callback<int>::Bind<&Listener::On>(&a));
    // The receiver is given as a base pointer here and as a derived pointer in braced; both must
    // lead to the same identity even if the two addresses differ.
    EXPECT_EQ(braced, Callback<int>(static_cast<Listener*>(&a), &Listener::On));
    EXPECT_EQ(Callback<int>(&a, &DerivedListener::Virtual),
              Callback<int>::Bind<&DerivedListener::Virtual>(&a));
    EXPECT_EQ(Callback<int>(&a, &Listener::Peek), Callback<int>::Bind<&Listener::Peek>(&a));
    EXPECT_EQ(Callback<int>(&FreeOn), MakeCallback(&FreeOn));

    EXPECT_NE(braced, Callback<int>(&b, &Listener::On));
    EXPECT_NE(braced, Callback<int>(&a, &Listener::Other));
    EXPECT_NE(braced, Callback<int>(&a, &Listener::Peek));
    EXPECT_NE(Callback<int>(&a, &DerivedListener::Virtual), Callback<int>(&b, &DerivedListener::Virtual));
    // Equal callbacks must have equal hashes, as the second check demands. Different hashes for
    // different receivers are not required by std::hash in general, but keep such callbacks from
    // crowding together in hashed storage.
    EXPECT_NE(std::hash<Callback<int>>{}(braced),
              std::hash<Callback<int>>{}(Callback<int>(&b, &Listener::On)));
    EXPECT_EQ(std::hash<Callback<int>>{}(braced),
              std::hash<Callback<int>>{}(MakeCallback(&a, &Listener::On)));
}

// Each form is called with its own number, so the journal shows which one failed or ran the wrong
// target.
TEST(Callback, EveryFormCallsWhatItBinds) {
    std::vector<std::string> journal;
    freeJournal = &journal;
    DerivedListener a("a", &journal);
    const DerivedListener& constA = a;

    Callback<int>(&a, &Listener::On)(1);
    Callback<int>::Bind<&Listener::On> (&a)(2);
    Callback<int>(&constA, &Listener::Peek)(3);
    Callback<int>(&a, &DerivedListener::Virtual)(4);
    Callback<int>{&FreeOn}(5);
    // A captureless lambda takes the receiver as its first parameter, which allows an operation
    // that is not a member function.
    Callback<int>(
        &a, [](DerivedListener* self, int v) { self->journal->push_back("lambda:" + std::to_string(v)); })(6);

    EXPECT_EQ(journal,
              (std::vector<std::string>{"a:1", "a:2", "a/const:3", "a/virtual:4", "free:5", "lambda:6"}));
}

// A null receiver or function is refused on construction with invalid_argument, so a message never
// has to test its callbacks before calling them. This holds for the member, free function and
// lambda forms alike.
TEST(Callback, NeverEmpty) {
    Listener* none = nullptr;
    void (*noFunction)(int) = nullptr;
    EXPECT_THROW((Callback<int>{none, &Listener::On}), std::invalid_argument);
    EXPECT_THROW(Callback<int>{noFunction}, std::invalid_argument);
    EXPECT_THROW((Callback<int>{none, [](Listener*, int) {}}), std::invalid_argument);
}

// Rules that hold for both storages.
class MessageInBothModes : public ::testing::TestWithParam<MessageOptimizeType> {
protected:
    // Declared before the listeners, which keep its address, so it is also destroyed after them.
    std::vector<std::string> journal;
    Listener a{"a", &journal};
    Listener b{"b", &journal};
    Listener c{"c", &journal};
    // GetParam() selects the storage for the parameterized run.
    Message<int> message{GetParam()};
};

// The three subscriptions are built differently but are equal, so they collapse into one: one
// call, and one Unscribe leaves the message empty.
TEST_P(MessageInBothModes, EqualCallbackSubscribedTwiceIsCalledOnce) {
    EXPECT_FALSE(message.HasSubscribers());
    message.Subscribe({&a, &Listener::On});
    message.Subscribe(MakeCallback(&a, &Listener::On));
    message.Subscribe(Callback<int>::Bind<&Listener::On>(&a));
    EXPECT_TRUE(message.HasSubscribers());
    message.Say(7);
    EXPECT_EQ(journal, std::vector<std::string>{"a:7"});

    message.Unscribe(MakeCallback(&a, &Listener::On));
    EXPECT_FALSE(message.Contains({&a, &Listener::On}));
    EXPECT_FALSE(message.HasSubscribers());
    message.Say(8);
    EXPECT_EQ(journal.size(), 1u);
}

// Neither another receiver with the same operation nor the same receiver with another operation
// matches, so a:On stays subscribed.
TEST_P(MessageInBothModes, UnscribingWhatIsNotSubscribedDoesNothing) {
    message.Subscribe({&a, &Listener::On});
    message.Unscribe({&b, &Listener::On});
    message.TryUnscribe({&a, &Listener::Other});
    message.Say(1);
    EXPECT_EQ(journal, std::vector<std::string>{"a:1"});
}

// The running callback finishes normally after removing itself. Contains must already say no
// inside that call, even in the storage that applies the removal later, and the other subscriber
// is unaffected.
TEST_P(MessageInBothModes, SelfUnscribeFinishesAndIsNotCalledAgain) {
    struct Once {
        Message<int>* message;
        int calls = 0;
        void On(int) {
            ++calls;
            message->Unscribe({this, &Once::On});
            EXPECT_FALSE(message->Contains({this, &Once::On}));
        }
    } once{&message};
    message.Subscribe({&once, &Once::On});
    message.Subscribe({&a, &Listener::On});
    message.Say(1);
    message.Say(2);
    EXPECT_EQ(once.calls, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:1", "a:2"}));
}

// The new callback is visible to Contains at once but not called until the next say. That second
// say makes adder subscribe b again, which changes nothing because an equal callback is already
// there, so the journal holds just "b:2".
TEST_P(MessageInBothModes, CallbackSubscribedDuringSayIsFirstCalledByTheNextSay) {
    struct Adder {
        Message<int>* message;
        Listener* late;
        void On(int) { message->Subscribe({late, &Listener::On}); }
    } adder{&message, &b};
    message.Subscribe({&adder, &Adder::On});
    message.Say(1);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(message.Contains({&b, &Listener::On}));
    message.Say(2);
    EXPECT_EQ(journal, std::vector<std::string>{"b:2"});
}

// The inner say is refused with an exception, which the callback records and rethrows so that it
// also leaves the outer say. The message must then drop its saying state, or each later say would
// be refused as recursive.
TEST_P(MessageInBothModes, RecursiveSayIsRefusedAndTheMessageStaysUsable) {
    struct Recurser {
        Message<int>* message;
        bool recurse = true;
        std::string caught;
        void On(int value) {
            if (!recurse) {
                return;
            }
            try {
                message->Say(value + 1);
            } catch (const MessageExceptions::RecursiveCallException& e) {
                caught = e.what();
                throw;
            }
        }
    } recurser{&message, true, {}};
    message.Subscribe({&recurser, &Recurser::On});
    message.Subscribe({&a, &Listener::On});

    EXPECT_THROW(message.Say(1), MessageExceptions::RecursiveCallException);
    EXPECT_EQ(recurser.caught, "Message is called from the action executed by itself");
    EXPECT_FALSE(message.IsSaying());
    // Only ForCall promises subscription order. In the other storage a may have been called before
    // the recurser, so its journal is not checked here.
    if (GetParam() == MessageOptimizeType::ForCall) {
        EXPECT_TRUE(journal.empty()) << "callbacks after the refused one are not called";
    }

    journal.clear();
    recurser.recurse = false;
    message.Say(5);
    EXPECT_FALSE(message.IsSaying());
    EXPECT_EQ(journal, std::vector<std::string>{"a:5"});
}

// An exception from a callback passes through Say with its type and text intact. The thrower is
// the sole subscriber at that point, so the outcome does not depend on call order; the second say
// proves the message recovered.
TEST_P(MessageInBothModes, FailingCallbackStopsTheSayAndItsErrorLeavesUnchanged) {
    struct Thrower {
        bool armed = true;
        void On(int) {
            if (armed) {
                throw std::runtime_error("boom");
            }
        }
    } thrower;
    message.Subscribe({&thrower, &Thrower::On});
    try {
        message.Say(1);
        FAIL() << "the error must leave Say";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "boom");
    }
    EXPECT_FALSE(message.IsSaying());
    thrower.armed = false;
    message.Subscribe({&a, &Listener::On});
    message.Say(2);
    EXPECT_EQ(journal, std::vector<std::string>{"a:2"});
}

// The recursion check belongs to each message, so saying another one from a callback is allowed: 3
// goes into the outer message and the relay passes 30 to the inner one.
TEST_P(MessageInBothModes, OtherMessagesNestFreely) {
    Message<int> inner{GetParam()};
    inner.Subscribe({&b, &Listener::On});
    struct Relay {
        Message<int>* inner;
        void On(int value) { inner->Say(value * 10); }
    } relay{&inner};
    message.Subscribe({&relay, &Relay::On});
    message.Say(3);
    EXPECT_EQ(journal, std::vector<std::string>{"b:30"});
}

INSTANTIATE_TEST_SUITE_P(Storage, MessageInBothModes,
                         ::testing::Values(MessageOptimizeType::ForCall, MessageOptimizeType::ForSubscribe),
                         [](const ::testing::TestParamInfo<MessageOptimizeType>& param) {
                             return param.param == MessageOptimizeType::ForCall ? "ForCall" : "ForSubscribe";
                         });

// The say starts with editor, b, c, a. Its first callback removes c and finally appends d, leaving
// editor, b, a, d, but the running say still calls b, c, a. With editor removed, the next say
// calls b, a, d.
TEST(MessageForCall, CallsInSubscriptionOrderAndWalksTheListItStartedWith) {
    std::vector<std::string> journal;
    Listener a{"a", &journal}, b{"b", &journal}, c{"c", &journal}, d{"d", &journal};
    Message<int> message;
    // The first callback drops a later one and adds new ones while the say runs; the later one is
    // still called by this say, the new ones are not.
    struct Editor {
        Message<int>* message;
        Listener* drop;
        Listener* add;
        void On(int) {
            message->Unscribe({drop, &Listener::On});
            // Each pass adds and removes the same callback, so the list content ends where it
            // began; only the storage is put under strain while the outer walk is in progress.
            for (int i = 0; i < 20; ++i) {  // enough replacements to reallocate many times
                message->Subscribe({add, &Listener::On});
                message->Unscribe({add, &Listener::On});
            }
            message->Subscribe({add, &Listener::On});
        }
    } editor{&message, &c, &d};
    message.Subscribe({&editor, &Editor::On});
    message.Subscribe({&b, &Listener::On});
    message.Subscribe({&c, &Listener::On});
    message.Subscribe({&a, &Listener::On});

    message.Say(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"b:1", "c:1", "a:1"}));

    journal.clear();
    message.Unscribe({&editor, &Editor::On});
    message.Say(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"b:2", "a:2", "d:2"}));
}

// The copy constructor counts, so the 0 in "x0:1.500000" shows that the reference argument reached
// each receiver without a copy. The int reference must reach the caller's variable: two receivers
// raise out from 0 to 2.
TEST(MessageForCall, PassesEveryArgumentUnchangedWithoutCopies) {
    struct Counted {
        int copies = 0;
        Counted() = default;
        Counted(const Counted& other) : copies(other.copies + 1) {}
    };
    struct Receiver {
        std::vector<std::string> seen;
        void On(const Counted& counted, const std::string& text, double number, int& out) {
            seen.push_back(text + std::to_string(counted.copies) + ":" + std::to_string(number));
            ++out;
        }
    } r1, r2;
    Message<const Counted&, const std::string&, double, int&> message;
    message.Subscribe({&r1, &Receiver::On});
    message.Subscribe({&r2, &Receiver::On});
    int out = 0;
    message.Say(Counted{}, "x", 1.5, out);
    EXPECT_EQ(out, 2);
    EXPECT_EQ(r1.seen, std::vector<std::string>{"x0:1.500000"});
    EXPECT_EQ(r2.seen, r1.seen);
}

// A plain int serves as the receiver, since the lambda form needs only a pointer. The empty say
// adds 1 and the other adds 1 + 2 + 3 + 4 = 10, giving 11.
TEST(MessageForCall, ZeroAndFourArguments) {
    int calls = 0;
    Message<> none;
    none.Subscribe({&calls, [](int* count) { ++*count; }});
    none.Say();
    Message<int, int, int, int> four;
    four.Subscribe({&calls, [](int* count, int x, int y, int z, int w) { *count += x + y + z + w; }});
    four.Say(1, 2, 3, 4);
    EXPECT_EQ(calls, 11);
}

// Requests made during a say in ForSubscribe mode wait in two pending sets; only the last request for a
// callback counts.
class MessageForSubscribe : public ::testing::Test {
protected:
    std::vector<std::string> journal;
    Listener x{"x", &journal};
    Listener y{"y", &journal};
    Message<int> message{MessageOptimizeType::ForSubscribe};

    // Runs inside every say of the message, after being subscribed by During().
    std::function<void()> during_;
    // A fixed member function stands in for the changing lambda, so the callback's identity stays
    // the same whatever during_ holds.
    void OnDuring(int) { during_(); }
    // The action is stored before subscribing, because calling an empty std::function would throw.
    // It may capture the test's locals by reference, as the says happen while those are alive.
    void During(std::function<void()> during) {
        during_ = std::move(during);
        message.Subscribe({this, &MessageForSubscribe::OnDuring});
    }
};

// For x, which is subscribed, a removal followed by an addition leaves it in; for y, which is not,
// an addition followed by a removal leaves it out. The lookups inside the say must already reflect
// this, and those after the say must agree once the requests are applied.
TEST_F(MessageForSubscribe, LastPendingRequestWinsAndContainsSeesItAtOnce) {
    message.Subscribe({&x, &Listener::On});
    // Both start as true, so containsY becomes false only if the callback really ran and the
    // lookup answered no.
    bool containsX = true, containsY = true;
    During([&] {
        message.Unscribe({&x, &Listener::On});
        message.Subscribe({&x, &Listener::On});
        containsX = message.Contains({&x, &Listener::On});
        message.Subscribe({&y, &Listener::On});
        EXPECT_TRUE(message.Contains({&y, &Listener::On}));
        message.Unscribe({&y, &Listener::On});
        containsY = message.Contains({&y, &Listener::On});
    });
    message.Say(1);
    EXPECT_TRUE(containsX);
    EXPECT_FALSE(containsY);
    EXPECT_TRUE(message.Contains({&x, &Listener::On}));
    EXPECT_FALSE(message.Contains({&y, &Listener::On}));
}

// The pending removal of y matches no subscribed callback, so it must not lower the count: x and
// the fixture's own callback remain, during the say and after it.
TEST_F(MessageForSubscribe, HasSubscribersCountsOnlyWhatRequestsLeaveSubscribed) {
    message.Subscribe({&x, &Listener::On});
    bool whileSaying = false;
    During([&] {
        message.Unscribe({&y, &Listener::On});  // never subscribed
        whileSaying = message.HasSubscribers();
    });
    message.Say(1);
    EXPECT_TRUE(whileSaying);
    EXPECT_TRUE(message.HasSubscribers());
}

// The first say throws after asking to remove x and add y, so neither request is applied, but
// neither is lost. The second say still calls x and applies both when it completes; the third
// calls y and no longer x.
TEST_F(MessageForSubscribe, FailedSayKeepsPendingRequestsForTheNextCompletedSay) {
    message.Subscribe({&x, &Listener::On});
    bool fail = true;
    During([&] {
        if (fail) {
            message.Unscribe({&x, &Listener::On});
            message.Subscribe({&y, &Listener::On});
            throw std::runtime_error("stop");
        }
    });
    EXPECT_THROW(message.Say(1), std::runtime_error);
    EXPECT_FALSE(message.IsSaying());
    // Idle again: lookups see the applied set only, HasSubscribers counts the pending requests too.
    EXPECT_TRUE(message.Contains({&x, &Listener::On}));
    EXPECT_FALSE(message.Contains({&y, &Listener::On}));
    EXPECT_TRUE(message.HasSubscribers());

    fail = false;
    // Removes whatever the failed say wrote. Whether x was called before the throw depends on the
    // walk order, which this storage leaves open.
    journal.clear();
    message.Say(2);  // still walks x; applies the removal and the addition at its end
    message.Say(3);
    // Counting entries instead of comparing the whole journal keeps the check independent of call
    // order.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "x:2"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "x:3"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "y:3"), 1);
}

// The count rises when a say is attempted, not when it succeeds: says without subscribers and
// refused ones are included. The recursive case shows this, as two attempts give 2 although
// neither completes.
TEST(CountingMessage, CountsEverySayAlsoEmptyAndFailed) {
    CountingMessage<int> forSubscribe{MessageOptimizeType::ForSubscribe};
    forSubscribe.Say(1);
    forSubscribe.Say(2);
    EXPECT_EQ(forSubscribe.m_callCount, 2);

    CountingMessage<int> forCall;
    struct Recurser {
        CountingMessage<int>* message;
        void On(int v) { message->Say(v); }
    } recurser{&forCall};
    forCall.Subscribe({&recurser, &Recurser::On});
    EXPECT_THROW(forCall.Say(1), MessageExceptions::RecursiveCallException);
    EXPECT_EQ(forCall.m_callCount, 2);  // the outer say and the refused inner one

    // Through the say-only interface the override still counts.
    ICallable<int>& sayOnly = forSubscribe;
    sayOnly.Say(3);
    EXPECT_EQ(forSubscribe.m_callCount, 3);
}

// The instance stands in where nobody listens, so it must accept any arguments and do nothing. One
// object per argument list lets callers recognize it by address, as the channel tests do.
TEST(NoReceiverMessage, SharedInstanceIgnoresEverything) {
    EXPECT_NO_THROW(NoReceiverMessage<>::INSTANCE.Say());
    EXPECT_NO_THROW((NoReceiverMessage<int, std::string>::INSTANCE.Say(1, "x")));
    EXPECT_EQ(&NoReceiverMessage<int>::INSTANCE, &NoReceiverMessage<int>::INSTANCE);
    ICallable<int, int, int, int>& sink = NoReceiverMessage<int, int, int, int>::INSTANCE;
    EXPECT_NO_THROW(sink.Say(1, 2, 3, 4));
}

// An exception made without a cause reports a null inner error. One made with a cause hands back
// the same exception_ptr, which compares equal only when it refers to the same exception object.
TEST(MessageExceptions, CarryTextAndInnerError) {
    const MessageExceptions::UnscribeException plain;
    EXPECT_EQ(plain.InnerException(), nullptr);
    const auto inner = std::make_exception_ptr(std::runtime_error("cause"));
    const MessageExceptions::RecursiveCallException wrapped("outer", inner);
    EXPECT_STREQ(wrapped.what(), "outer");
    EXPECT_EQ(wrapped.InnerException(), inner);
    // A dynamic_cast to a reference throws bad_cast on a mismatch, so this checks that the type
    // can be caught as std::logic_error.
    EXPECT_NO_THROW(static_cast<void>(dynamic_cast<const std::logic_error&>(wrapped)));
}

}  // namespace
}  // namespace game
