#pragma once

#include "game/core/ICallable.h"

namespace game {

namespace detail {
// Storage whose object is constructed at compile time and never destroyed.
template <class T>
union NeverDestroyed {
    constexpr NeverDestroyed() : value() {}
    ~NeverDestroyed() {}
    T value;
};
}  // namespace detail

// Something to say into when nobody listens: Say does nothing.
template <class... Args>
class NoReceiverMessage final : public ICallable<Args...> {
public:
    constexpr NoReceiverMessage() = default;

    void Say(Param<Args>...) override {}

    // Shared by everyone; usable at any time, also during static initialisation and at exit.
    static NoReceiverMessage& INSTANCE;
};

namespace detail {
template <class... Args>
constinit NeverDestroyed<NoReceiverMessage<Args...>> noReceiverStorage{};
}  // namespace detail

template <class... Args>
constinit NoReceiverMessage<Args...>& NoReceiverMessage<Args...>::INSTANCE =
    detail::noReceiverStorage<Args...>.value;

}  // namespace game
