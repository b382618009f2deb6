#pragma once

namespace game {

// Storage strategy of a message, fixed when it is created.
enum class MessageOptimizeType {
    // One ordered invocation list, replaced on every change; saying walks it without copying.
    ForCall = 0,
    // Hash sets with constant-time changes; changes made while saying wait until the say ends.
    ForSubscribe = 2,
};

}  // namespace game
