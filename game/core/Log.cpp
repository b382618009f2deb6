/*
 * Passes entries on to the engine's log, one function per level.
 */
#include "game/core/Log.h"

#include <string>

#include "engine/log/Log.h"

namespace game {

void Log::Info(std::string_view message, Context context) {
    engine::log::Info(message, context);
}

void Log::Warning(std::string_view message, Context context) {
    engine::log::Warning(message, context);
}

void Log::Error(std::string_view message, Context context) {
    // A view cannot be prefixed, so a local string holds the text through the call.
    std::string text = "Error: ";
    text += message;
    engine::log::Error(text, context);
}

}  // namespace game
