#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace game {

// Errors of the message bus; both are misuse of a message, hence logic errors.
class MessageExceptions {
public:
    // Common base: an optional text and an optional error that caused this one.
    class MessageException : public std::logic_error {
    public:
        explicit MessageException(const std::string& message, std::exception_ptr innerException = nullptr);
        const std::exception_ptr& InnerException() const { return innerException_; }

    private:
        std::exception_ptr innerException_;
    };

    // A message was said from one of its own callbacks.
    class RecursiveCallException : public MessageException {
    public:
        RecursiveCallException();
        using MessageException::MessageException;
    };

    class UnscribeException : public MessageException {
    public:
        UnscribeException();
        using MessageException::MessageException;
    };

    // The text of the error raised by a recursive say.
    static constexpr const char* RECURSIVE_CALL_TEXT = "Message is called from the action executed by itself";
};

}  // namespace game
