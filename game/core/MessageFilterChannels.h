#pragma once

#include <functional>
#include <stdexcept>
#include <utility>

#include "game/core/MessageChannels.h"

namespace game {

// Channels where the arguments of a say choose the channel: Say(args) goes to the channel whose id is
// argumentsToFilter(args), or nowhere when that channel is not open.
template <class Id, class... Args>
class MessageFilterChannels : public MessageChannelsBase<Id, Message<Args...>, Args...> {
    static_assert(sizeof...(Args) >= 1, "the filter needs an argument to choose by");

public:
    using Filter = std::function<Id(Param<Args>...)>;

    explicit MessageFilterChannels(Filter argumentsToFilter)
        : _argumentsToFilter(std::move(argumentsToFilter)) {
        if (!_argumentsToFilter) {
            throw std::invalid_argument("MessageFilterChannels: empty filter");
        }
    }

    void Say(Param<Args>... args) {
        if (Message<Args...>* message = this->Find(_argumentsToFilter(args...))) {
            message->Say(args...);
        }
    }

private:
    const Filter _argumentsToFilter;
};

}  // namespace game
