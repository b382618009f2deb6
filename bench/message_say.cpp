// Say on 1, 10 and 100 subscribers: the message bus beside a plain loop over function pointers (the
// limit) and two established signal libraries.
#include <benchmark/benchmark.h>

#include <sigc++/sigc++.h>
#include <boost/signals2/signal.hpp>

#include <utility>
#include <vector>

#include "game/core/Message.h"

namespace {

// Every subscriber does the same small piece of work on its own object.
struct Receiver {
    long sum = 0;
    void On(int value) { sum += value; }
};

// Takes the receiver as an explicit first argument so that its address fits the plain `void
// (*)(Receiver*, int)` pointers of the loop below; the address of a member function would not
// convert to that type.
void ReceiverOn(Receiver* receiver, int value) {
    receiver->On(value);
}

int SubscriberCount(const benchmark::State& state) {
    return static_cast<int>(state.range(0));
}

// The limit: a loop over function pointers, each with the receiver it is called on, the least any
// callback with a receiver can cost.
void FunctionPointerLoop(benchmark::State& state) {
    // Sized once and never resized, because the callbacks keep raw addresses of the elements and a
    // reallocation would leave them dangling.
    std::vector<Receiver> receivers(SubscriberCount(state));
    std::vector<std::pair<void (*)(Receiver*, int), Receiver*>> functions;
    for (Receiver& receiver : receivers) {
        functions.emplace_back(&ReceiverOn, &receiver);
    }
    // Lets the table's address escape, which keeps the compiler from resolving the calls to
    // ReceiverOn and inlining them.
    benchmark::DoNotOptimize(functions.data());
    int value = 1;
    for (auto _ : state) {
        // The compiler must assume that value may have changed here, so it cannot fold repeated
        // additions of 1 into one constant.
        benchmark::DoNotOptimize(value);
        for (const auto& [function, receiver] : functions) {
            function(receiver, value);
        }
    }
    benchmark::DoNotOptimize(receivers.data());
}

enum class Form { MemberPointer, Bound };

// The form is a template parameter, so `if constexpr` leaves one way of subscribing in each
// instantiation, while the storage is chosen at run time through the constructor.
template <Form form>
void MessageSay(benchmark::State& state, game::MessageOptimizeType storage) {
    std::vector<Receiver> receivers(SubscriberCount(state));
    // Declared after the receivers, so it is destroyed before the objects its callbacks point at.
    game::Message<int> message(storage);
    for (Receiver& receiver : receivers) {
        if constexpr (form == Form::Bound) {
            // The member function is a template argument, fixed at compile time; only the receiver
            // is passed at run time.
            message.Subscribe(game::Callback<int>::Bind<&Receiver::On>(&receiver));
        } else {
            message.Subscribe({&receiver, &Receiver::On});
        }
    }
    int value = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        message.Say(value);
    }
    benchmark::DoNotOptimize(receivers.data());
}

void MessageForCallBound(benchmark::State& state) {
    MessageSay<Form::Bound>(state, game::MessageOptimizeType::ForCall);
}
void MessageForCallMemberPointer(benchmark::State& state) {
    MessageSay<Form::MemberPointer>(state, game::MessageOptimizeType::ForCall);
}
// Differs from MessageForCallBound only in the storage argument, so the gap between the two is the
// cost of that choice.
void MessageForSubscribeBound(benchmark::State& state) {
    MessageSay<Form::Bound>(state, game::MessageOptimizeType::ForSubscribe);
}

void BoostSignals2(benchmark::State& state) {
    std::vector<Receiver> receivers(SubscriberCount(state));
    boost::signals2::signal<void(int)> signal;
    for (Receiver& receiver : receivers) {
        // Captures the element's address by value, so the slot does not depend on the loop
        // variable.
        signal.connect([r = &receiver](int v) { r->On(v); });
    }
    int value = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        signal(value);
    }
    benchmark::DoNotOptimize(receivers.data());
}

void LibSigcpp(benchmark::State& state) {
    std::vector<Receiver> receivers(SubscriberCount(state));
    sigc::signal<void, int> signal;
    for (Receiver& receiver : receivers) {
        // mem_fun refers to the receiver without copying it, and Receiver is not a
        // sigc::trackable, so nothing disconnects it automatically: the receivers must outlive the
        // signal.
        signal.connect(sigc::mem_fun(receiver, &Receiver::On));
    }
    int value = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        signal.emit(value);
    }
    benchmark::DoNotOptimize(receivers.data());
}

}  // namespace

BENCHMARK(FunctionPointerLoop)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(MessageForCallBound)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(MessageForCallMemberPointer)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(MessageForSubscribeBound)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(BoostSignals2)->Arg(1)->Arg(10)->Arg(100);
BENCHMARK(LibSigcpp)->Arg(1)->Arg(10)->Arg(100);

BENCHMARK_MAIN();
