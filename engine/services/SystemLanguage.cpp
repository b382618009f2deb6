/*
 * Maps locale variables to a language; the first non-empty one settles it, so LANGUAGE=en with
 * LANG=ru_RU.UTF-8 gives English without looking at LANG.
 */
#include "engine/services/SystemLanguage.h"

#include <cstdlib>
#include <string_view>

namespace engine {

Language SystemLanguage() {
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') {
            continue;
        }
        return std::string_view(value).starts_with("ru") ? Language::Russian : Language::English;
    }
    return Language::English;
}

}  // namespace engine
