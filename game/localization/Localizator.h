#pragma once

#include "game/core/Message.h"
#include "game/localization/LocalizatorDictionary.h"
#include "game/localization/LocalizatorSettings.h"

#include <fmt/core.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Text;
}

namespace game {

// The process-wide localization service: the merged tables of its settings, the languages offered,
// the current language, its texts and its font. Every change of the current language is announced
// with LOCALIZATION_CHANGED. Main-thread only.
//
// RefreshLocalizator replaces the instance: reach it through m_Instance() each time rather than
// keeping a reference.
class Localizator {
public:
    // Said after every change of the current language; outlives the instances.
    static inline Message<> LOCALIZATION_CHANGED;

    // The current instance, built from the settings asset on first use.
    static Localizator& m_Instance();
    // Builds a new instance from "Localizator/LocalizatorSettings" (or, when that is missing or
    // unreadable, from the default settings) and makes it the current one before it announces its
    // first language.
    static Localizator& CreateLocalizator();
    // No tables and no languages.
    static LocalizatorSettings DefaultLocalizatorSettings();
    // Reads the settings and tables anew; the new instance replaces the old one.
    static void RefreshLocalizator();

    // Parses and merges the settings' tables and selects the first offered language.
    explicit Localizator(LocalizatorSettings localizatorSettings);
    Localizator(const Localizator&) = delete;
    Localizator& operator=(const Localizator&) = delete;

    // The offered languages (in the tables and enabled in the settings), in table order.
    const std::vector<std::string>& m_languages() const { return m_languages_; }

    // The current language, "NULL" while none is selected.
    const std::string& m_language() const;
    // Switches to any language of the tables, offered or not, and announces it; the same language
    // again changes nothing, and one the tables lack is logged and changes nothing.
    void m_language(std::string_view value);

    // The current language's text for the key; a missing key is logged and shows as
    // "<MISSING KEY key FOR LANGUAGE language>".
    std::string Localize(std::string_view localizationKey) const;
    // The current language's text for the key, nullopt (and nothing logged) when it has none.
    std::optional<std::string_view> TryLocalize(std::string_view localizationKey) const;
    // The text used as a format string: {0}, {1}, ... are the arguments in order. A text that is not a
    // valid format string for them is logged and shown as it is.
    template <class... Args>
    std::string Localize(std::string_view localizationKey, const Args&... args) const {
        return Format(localizationKey, fmt::make_format_args(args...));
    }

    // The current language's font; when the settings have no record for it, the error is logged
    // and the "English" record's font is used. None when neither record has one.
    std::optional<engine::Font> m_currentFont() const;
    // Gives the text element the current language's font; does nothing for a null element or
    // without a font.
    void UpdateFont(engine::Text* textComponent) const;

private:
    struct Deferred {};
    // Everything but selecting the first language.
    Localizator(LocalizatorSettings localizatorSettings, Deferred);
    void SelectFirstLanguage();
    // The font m_currentFont gives, without a copy; null for none.
    const engine::Font* CurrentFont() const;
    std::string Format(std::string_view localizationKey, fmt::format_args args) const;

    static inline std::unique_ptr<Localizator> _Instance;

    std::vector<std::string> m_languages_;
    const LocalizatorTable* _currentLanguageLocalizator = &noTexts_;
    std::optional<std::string> _language;
    LocalizatorDictionary _localizatorDictionary;
    OrderedTextMap<LocalizatorPerLanguageData> _localizatorPerLanguageDictionary;
    LocalizatorSettings _localizatorSettings;
    LocalizatorTable noTexts_;
};

}  // namespace game
