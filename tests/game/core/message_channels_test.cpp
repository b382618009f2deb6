/*
 * Exercises messages that are split into channels, where a key, a function of the arguments or the
 * runtime type of the first argument selects who is called. A channel exists only while it has
 * callbacks: the first Subscribe creates it and removing the last callback erases it, which the
 * tests observe through m_messages(). Receivers append to a journal or a list of their own, so one
 * comparison checks both who was called and in what order. Several tests change the subscriptions
 * from inside a callback, when the channel being changed is the one still running.
 */
#include "game/core/MessageChannels.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "game/core/CastingMessage.h"
#include "game/core/MessageFilterChannels.h"

namespace game {
namespace {

// Writes "name:value" for each call. The journal is borrowed, so it has to be declared before its
// listeners and outlive them.
struct Listener {
    std::string name;
    std::vector<std::string>* journal;
    void On(int value) { journal->push_back(name + ":" + std::to_string(value)); }
};

TEST(MessageChannels, ChannelOpensWithItsFirstCallbackAndClosesWithItsLast) {
    std::vector<std::string> journal;
    Listener a{"a", &journal}, b{"b", &journal};
    MessageChannels<std::string, int> channels;

    // Asking for a channel that is not open gives the shared do-nothing receiver rather than null
    // or a new channel, so callers can say without checking first.
    ICallable<int>& before = channels.To("gold");
    EXPECT_EQ(&before, &NoReceiverMessage<int>::INSTANCE);
    EXPECT_NO_THROW(before.Say(1));

    channels.Subscribe("gold", {&a, &Listener::On});
    channels.Subscribe("gold", {&b, &Listener::On});
    channels.Subscribe("nitro", {&a, &Listener::On});
    EXPECT_TRUE(channels.Contains("gold", {&b, &Listener::On}));
    EXPECT_FALSE(channels.Contains("nitro", {&b, &Listener::On}));
    // Looking up a key that was never opened answers false and does not throw.
    EXPECT_FALSE(channels.Contains("speed", {&a, &Listener::On}));
    channels.To("gold").Say(5);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:5", "b:5"}));

    channels.Unscribe("gold", {&a, &Listener::On});
    // Gold still has b and nitro still has a, so both channels remain; the next removal empties
    // gold and erases it.
    EXPECT_EQ(channels.m_messages().size(), 2u);
    channels.TryUnscribe("gold", {&b, &Listener::On});
    channels.Unscribe("speed", {&b, &Listener::On});  // no such channel: nothing happens
    EXPECT_EQ(channels.m_messages().count("gold"), 0u);
    EXPECT_EQ(&channels.To("gold"), &NoReceiverMessage<int>::INSTANCE);
    EXPECT_EQ(channels.m_messages().size(), 1u);
}

// Both callbacks remove themselves while the channel runs. After the first removal the second
// callback is still subscribed, so the channel closes only during the second call. Its storage has
// to survive until that say returns, although m_messages() no longer lists it.
TEST(MessageChannels, CallbackMayCloseTheChannelItIsCalledFrom) {
    MessageChannels<int> channels;
    struct Leaver {
        MessageChannels<int>* channels;
        int calls = 0;
        void On() {
            ++calls;
            channels->Unscribe(1, {this, &Leaver::On});
        }
    } first{&channels}, second{&channels};
    channels.Subscribe(1, {&first, &Leaver::On});
    channels.Subscribe(1, {&second, &Leaver::On});
    channels.To(1).Say();  // the second callback closes the channel while it is still saying
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_TRUE(channels.m_messages().empty());
    // Key 1 can be opened again after closing; first is called once more and reaches 2, while
    // second stays at 1.
    channels.Subscribe(1, {&first, &Leaver::On});  // frees the closed channel
    channels.To(1).Say();
    EXPECT_EQ(first.calls, 2);
}

// The count belongs to the channel object, so closing the channel discards it. Two says on key 7
// give 2, and after the only listener leaves and returns the new channel starts at 0.
TEST(CountingMessageChannels, ReopenedChannelCountsFromZero) {
    std::vector<std::string> journal;
    Listener a{"a", &journal};
    CountingMessageChannels<int, int> channels;
    channels.Subscribe(7, {&a, &Listener::On});
    channels.To(7).Say(1);
    channels.To(7).Say(2);
    EXPECT_EQ(channels.m_messages().at(7).m_callCount, 2);
    channels.To(8).Say(3);  // nobody listens on 8: counted nowhere
    EXPECT_EQ(channels.m_messages().count(8), 0u);

    channels.Unscribe(7, {&a, &Listener::On});
    channels.Subscribe(7, {&a, &Listener::On});
    EXPECT_EQ(channels.m_messages().at(7).m_callCount, 0);
}

TEST(MessageFilterChannels, ArgumentsChooseTheChannel) {
    std::vector<std::string> journal;
    Listener even{"even", &journal}, odd{"odd", &journal};
    // The function maps the argument to a key: 3 % 3 is 0 and reaches even, 4 % 3 is 1 and reaches
    // odd, and 5 % 3 is 2, for which nobody subscribed.
    MessageFilterChannels<int, int> channels([](int value) { return value % 3; });
    channels.Subscribe(0, {&even, &Listener::On});
    channels.Subscribe(1, {&odd, &Listener::On});
    channels.Say(3);
    channels.Say(4);
    channels.Say(5);  // channel 2 is not open
    EXPECT_EQ(journal, (std::vector<std::string>{"even:3", "odd:4"}));
    // A missing key function is refused at construction, before any say could need it.
    EXPECT_THROW((MessageFilterChannels<int, int>(nullptr)), std::invalid_argument);
}

// The virtual destructor makes the type polymorphic, which typeid needs to report the runtime type
// of an object behind a Shape pointer.
struct Shape {
    virtual ~Shape() = default;
};
struct Circle : Shape {
    float radius = 1.0f;
};
struct Ring : Circle {};
struct Square : Shape {};

struct Painter {
    std::vector<std::string> seen;
    void OnCircle(Circle* circle) { seen.push_back("circle " + std::to_string(circle->radius)); }
    void OnShape(Shape*) { seen.push_back("shape"); }
    void OnCircleAt(Circle* circle, int layer) {
        seen.push_back(std::to_string(circle->radius) + "@" + std::to_string(layer));
    }
};

// The channel is picked by the runtime type alone, without walking up the base classes. A Circle
// callback therefore misses a Ring, and a Shape callback receives only objects that are exactly
// Shape, not every shape.
TEST(CastingMessage, DispatchesByTheExactConcreteTypeOfTheFirstArgument) {
    Painter painter;
    CastingMessage<Shape*> message;
    message.Subscribe<Circle*>({&painter, &Painter::OnCircle});
    message.Subscribe<Shape*>({&painter, &Painter::OnShape});

    Circle circle;
    circle.radius = 2.0f;
    Ring ring;
    Square square;
    Shape shape;
    message.Say(&circle);
    message.Say(&ring);    // a subclass of Circle has a channel of its own
    message.Say(&square);  // nobody subscribed for Square
    message.Say(&shape);
    EXPECT_EQ(painter.seen, (std::vector<std::string>{"circle 2.000000", "shape"}));
    // A null pointer has no runtime type to dispatch on, so the say throws instead of being
    // ignored.
    EXPECT_THROW(message.Say(nullptr), std::bad_typeid);
}

TEST(CastingMessage, SecondArgumentPassesUnchanged) {
    Painter painter;
    CastingMessage<Shape*, int> message;
    message.Subscribe<Circle*>({&painter, &Painter::OnCircleAt});
    Circle circle;
    message.Say(&circle, 3);
    EXPECT_EQ(painter.seen, std::vector<std::string>{"1.000000@3"});
}

// Callbacks compare by what they bind, so the braced form and MakeCallback give one subscription,
// and a single Unscribe removes it and closes the channel.
TEST(CastingMessage, EqualCallbackSubscribedTwiceIsCalledOnceAndUnscribesFully) {
    Painter painter;
    Circle circle;
    CastingMessage<Shape*> message;
    message.Subscribe<Circle*>({&painter, &Painter::OnCircle});
    message.Subscribe<Circle*>(MakeCallback(&painter, &Painter::OnCircle));
    message.Say(&circle);
    EXPECT_EQ(painter.seen.size(), 1u);

    message.Unscribe<Circle*>({&painter, &Painter::OnCircle});
    message.Say(&circle);
    EXPECT_EQ(painter.seen.size(), 1u);
    EXPECT_TRUE(message.m_messages().empty());

    // With the channel closed, Unscribe throws here while TryUnscribe stays silent. This differs
    // from MessageChannels, whose Unscribe ignores a key that is not open.
    EXPECT_THROW(message.Unscribe<Circle*>({&painter, &Painter::OnCircle}), std::out_of_range);
    EXPECT_NO_THROW(message.TryUnscribe<Circle*>({&painter, &Painter::OnCircle}));
}

// In the first say fickle leaves and rejoins, then drops later, which is still called because the
// say walks the subscribers it started with. In the second say fickle is the only subscriber, so
// its Unscribe closes the running channel and its Subscribe opens a new one. Fickle ends with 2
// calls and later with 1.
TEST(CastingMessage, SubscribersMayLeaveAndRejoinDuringASay) {
    CastingMessage<Shape*> message;
    Painter later;
    struct Fickle {
        CastingMessage<Shape*>* message;
        Painter* later;
        int calls = 0;
        void On(Circle*) {
            ++calls;
            message->Unscribe<Circle*>({this, &Fickle::On});
            message->Subscribe<Circle*>({this, &Fickle::On});
            message->TryUnscribe<Circle*>({later, &Painter::OnCircle});
        }
    } fickle{&message, &later};
    message.Subscribe<Circle*>({&fickle, &Fickle::On});
    message.Subscribe<Circle*>({&later, &Painter::OnCircle});
    Circle circle;
    message.Say(&circle);  // the later subscriber, dropped meanwhile, is still called by this say
    message.Say(&circle);
    EXPECT_EQ(fickle.calls, 2);
    EXPECT_EQ(later.seen.size(), 1u);
}

}  // namespace
}  // namespace game
