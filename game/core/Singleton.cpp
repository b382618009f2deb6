/*
 * Throws from one non-template function, so the singleton template itself needs no exception
 * header.
 */
#include "game/core/Singleton.h"

#include <stdexcept>

namespace game::detail {

void ThrowSingletonExists(const std::string& typeName, const char* what) {
    throw std::logic_error("[Singleton] Instance '" + typeName + "' is already " + what + ".");
}

}  // namespace game::detail
