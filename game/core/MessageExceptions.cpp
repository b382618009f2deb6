/*
 * Gives each message error a default text, its own class name, passed through the common base; an
 * optional cause is moved in and kept beside the text.
 */
#include "game/core/MessageExceptions.h"

#include <utility>

namespace game {

MessageExceptions::MessageException::MessageException(const std::string& message,
                                                      std::exception_ptr innerException)
    : std::logic_error(message), innerException_(std::move(innerException)) {}

MessageExceptions::RecursiveCallException::RecursiveCallException()
    : MessageException("RecursiveCallException") {}

MessageExceptions::UnscribeException::UnscribeException() : MessageException("UnscribeException") {}

}  // namespace game
