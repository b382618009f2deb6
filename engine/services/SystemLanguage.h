#pragma once

#include <string>

namespace engine {

// The languages the game tells apart on a device.
enum class Language { English, Russian };

// The device's language from LANGUAGE, LC_ALL, LC_MESSAGES and LANG, first non-empty wins; a value
// starting with "ru" means Russian, anything else (or nothing) English.
Language SystemLanguage();

}  // namespace engine
