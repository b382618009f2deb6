#pragma once

#include <cstdint>

#include "game/core/Message.h"

namespace game {

// A message that counts its says, including those that find no subscriber or fail.
template <class... Args>
class CountingMessage : public Message<Args...> {
public:
    using Message<Args...>::Message;

    void Say(Param<Args>... args) override {
        // Wraps around instead of overflowing.
        m_callCount = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_callCount) + 1u);
        Message<Args...>::Say(args...);
    }

    std::int32_t m_callCount = 0;
};

}  // namespace game
