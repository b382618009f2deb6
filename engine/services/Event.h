#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A platform service's event: handlers are called in the order they subscribed. A handler may
// subscribe or unsubscribe others (or itself) while it runs; the change applies from the next Raise.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = std::uint64_t;

    Token Subscribe(Handler handler) {
        handlers_.emplace_back(next_, std::move(handler));
        return next_++;
    }
    void Unsubscribe(Token token) {
        std::erase_if(handlers_, [token](const auto& entry) { return entry.first == token; });
    }
    void Clear() { handlers_.clear(); }
    bool empty() const { return handlers_.empty(); }

    void Raise(Args... args) const {
        const auto handlers = handlers_;
        for (const auto& [token, handler] : handlers) {
            handler(args...);
        }
    }

private:
    std::vector<std::pair<Token, Handler>> handlers_;
    Token next_ = 1;
};

}  // namespace engine
