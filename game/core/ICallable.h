#pragma once

#include "game/core/Callback.h"

namespace game {

// The say-only side of a message: a holder can announce but not subscribe.
template <class... Args>
class ICallable {
    static_assert(sizeof...(Args) <= 4, "messages take at most four arguments");

public:
    virtual ~ICallable() = default;
    virtual void Say(Param<Args>... args) = 0;

protected:
    constexpr ICallable() = default;
    ICallable(const ICallable&) = default;
    ICallable& operator=(const ICallable&) = default;
};

}  // namespace game
