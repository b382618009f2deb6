/*
 * Checks how the system language follows from the environment by setting LANGUAGE, LC_ALL,
 * LC_MESSAGES and LANG per table row, where the first non-empty variable in that order decides
 * even if a later one names another language.
 */
#include "engine/services/SystemLanguage.h"

#include <gtest/gtest.h>

#include "tests/support/ScopedEnv.h"

namespace engine {
namespace {

TEST(SystemLanguage, FirstSetLocaleVariableDecides) {
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        Language expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, Language::English},
        {nullptr, nullptr, nullptr, "ru_RU.UTF-8", Language::Russian},
        {nullptr, nullptr, nullptr, "en_US.UTF-8", Language::English},
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", Language::English},
        {"ru:en", nullptr, nullptr, "en_US.UTF-8", Language::Russian},
        {"", "ru_RU.UTF-8", "en_GB.UTF-8", "en_US.UTF-8", Language::Russian},  // empty counts as unset
        {nullptr, "en_GB.UTF-8", "ru_RU.UTF-8", "ru_RU.UTF-8", Language::English},
        {nullptr, nullptr, "ru_UA.UTF-8", "en_US.UTF-8", Language::Russian},
        {"en", nullptr, "ru_RU.UTF-8", nullptr, Language::English},
    };
    for (const auto& c : cases) {
        // All four variables are set up for each row, null ones included, because a value
        // inherited from the machine running the test could otherwise decide the result.
        testing::ScopedEnv language("LANGUAGE", c.language);
        testing::ScopedEnv lcAll("LC_ALL", c.lcAll);
        testing::ScopedEnv lcMessages("LC_MESSAGES", c.lcMessages);
        testing::ScopedEnv lang("LANG", c.lang);
        // The dash in the failure message marks a null variable, which tells it apart from an
        // empty one.
        EXPECT_EQ(SystemLanguage(), c.expected)
            << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
            << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
    }
}

}  // namespace
}  // namespace engine
