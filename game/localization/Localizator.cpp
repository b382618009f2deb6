/*
 * Turns the settings asset into one merged dictionary and answers text and font lookups from it.
 * Construction runs in a fixed order: tables are parsed and merged, per-language records indexed,
 * then the offered languages picked from both. Selecting a language points the lookups at its
 * table and announces the change. Failed lookups are logged and answered with a fallback, except
 * in TryLocalize, which returns nullopt silently.
 */
#include "game/localization/Localizator.h"

#include "engine/resources/AssetError.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SettingsAsset.h"
#include "engine/ui/Text.h"
#include "game/core/Log.h"
#include "game/localization/DictionaryBuilder.h"
#include "game/localization/LocalizatorParser.h"

#include <fmt/format.h>

namespace game {

namespace {

constexpr std::string_view kNoLanguage = "NULL";

// The settings asset, or the default settings when it is missing or cannot be read.
LocalizatorSettings LoadSettings() {
    try {
        if (const auto asset = engine::SettingsAsset::TryLoad(LocalizatorSettings::kResourcePath)) {
            return LocalizatorSettings::FromAsset(*asset);
        }
        Log::Warning("Try to load LocalizatorSettings from Localizator/Settings, but no file found");
    } catch (const engine::AssetError& error) {
        Log::Error(error.what());
    }
    Log::Info("Load Localizator with default settings");
    return Localizator::DefaultLocalizatorSettings();
}

}  // namespace

Localizator& Localizator::m_Instance() {
    return _Instance ? *_Instance : CreateLocalizator();
}

Localizator& Localizator::CreateLocalizator() {
    LocalizatorSettings settings = LoadSettings();
    // The instance is stored before a language is selected because selecting announces the change:
    // a listener calling m_Instance() must find this object. Selecting inside the constructor
    // would show it the old instance or, on first use, start another creation. The reset destroys
    // the previous instance, so references to it dangle.
    _Instance.reset(new Localizator(std::move(settings), Deferred{}));
    _Instance->SelectFirstLanguage();
    return *_Instance;
}

LocalizatorSettings Localizator::DefaultLocalizatorSettings() {
    return {};
}

void Localizator::RefreshLocalizator() {
    CreateLocalizator();
}

Localizator::Localizator(LocalizatorSettings localizatorSettings)
    : Localizator(std::move(localizatorSettings), Deferred{}) {
    SelectFirstLanguage();
}

Localizator::Localizator(LocalizatorSettings localizatorSettings, Deferred)
    : _localizatorSettings(std::move(localizatorSettings)) {
    const auto& files = _localizatorSettings.m_localizatorDictionaryFiles;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::optional<std::string>& path = files[i].m_textAsset;
        std::optional<std::string> text;
        if (path && !path->empty()) {
            text = engine::Resources::LoadText(*path);
        }
        // Covers an unset path, an empty one and a failed load alike; the file is skipped and the
        // remaining ones still count.
        if (!text) {
            Log::Error("Not file found at localizator Asset");
            Log::Warning(fmt::format("{}: m_localizatorDictionaryFiles[{}].m_textAsset: no text asset '{}'",
                                     LocalizatorSettings::kResourcePath, i, path.value_or("")));
            continue;
        }
        LocalizatorDictionary table;
        LocalizatorParser(*path, std::move(*text)).Parse(table);
        // The merged result goes first, so for a key found in two files the one listed earlier in
        // the settings keeps its text.
        _localizatorDictionary = DictionaryBuilder::ConcatDictionary(_localizatorDictionary, table);
    }

    for (const LocalizatorPerLanguageData& record : _localizatorSettings.m_fonts) {
        auto [stored, added] = _localizatorPerLanguageDictionary.TryAdd(record.m_language, record);
        if (!added) {
            // Unlike the merged tables, a later record replaces the earlier one here.
            Log::Error("Settings already contain data for language '" + record.m_language + "'");
            *stored = record;
        }
    }

    for (const auto& entry : _localizatorDictionary) {
        const LocalizatorPerLanguageData* record = _localizatorPerLanguageDictionary.Find(entry.first);
        if (record && record->m_enabled) {
            m_languages_.push_back(entry.first);
        }
    }
}

void Localizator::SelectFirstLanguage() {
    // With no offered language nothing is announced, and lookups stay on the empty noTexts_ table.
    if (!m_languages_.empty()) {
        m_language(m_languages_.front());
    }
}

const std::string& Localizator::m_language() const {
    static const std::string noLanguage(kNoLanguage);
    return _language ? *_language : noLanguage;
}

void Localizator::m_language(std::string_view value) {
    // An unset _language equals no value, not even "NULL", so the first selection always reaches
    // the lookup.
    if (_language == value) {
        return;
    }
    const LocalizatorTable* table = _localizatorDictionary.Find(value);
    if (!table) {
        Log::Error(fmt::format("Localizator does not contain language \"{}\"", value));
        return;
    }
    // Points into _localizatorDictionary, which must not change after construction. Table and name
    // are both set before the announcement, so listeners already read the new language.
    _currentLanguageLocalizator = table;
    _language = std::string(value);
    LOCALIZATION_CHANGED.Say();
}

std::string Localizator::Localize(std::string_view localizationKey) const {
    if (const auto text = _currentLanguageLocalizator->Find(localizationKey)) {
        return std::string(*text);
    }
    std::string missing = fmt::format("<MISSING KEY {} FOR LANGUAGE {}>", localizationKey, m_language());
    Log::Error(missing);
    return missing;
}

// The result is a view, not a copy; don't hold it across RefreshLocalizator, which destroys this
// instance.
std::optional<std::string_view> Localizator::TryLocalize(std::string_view localizationKey) const {
    return _currentLanguageLocalizator->Find(localizationKey);
}

std::string Localizator::Format(std::string_view localizationKey, fmt::format_args args) const {
    // With arguments 3 and 5, "{0} of {1}" becomes "3 of 5". A missing key's placeholder text is
    // formatted too, and passes unchanged unless the key or language contains braces.
    std::string text = Localize(localizationKey);
    try {
        return fmt::vformat(text, args);
    } catch (const fmt::format_error& error) {
        Log::Error(
            fmt::format("Localizator: the text of key '{}' in language {} is not a valid format string "
                        "({}): {}",
                        localizationKey, m_language(), error.what(), text));
        return text;
    }
}

const engine::Font* Localizator::CurrentFont() const {
    // While no language is selected this looks up "NULL", which normally leads to the English
    // fallback. A record that exists but has no font gives null without trying English.
    if (const LocalizatorPerLanguageData* record = _localizatorPerLanguageDictionary.Find(m_language())) {
        return record->m_font ? &*record->m_font : nullptr;
    }
    Log::Error("MISSING FONT FOR LANGUAGE " + m_language() + ". Using default font 'English'");
    if (const LocalizatorPerLanguageData* english = _localizatorPerLanguageDictionary.Find("English")) {
        return english->m_font ? &*english->m_font : nullptr;
    }
    return nullptr;
}

std::optional<engine::Font> Localizator::m_currentFont() const {
    const engine::Font* font = CurrentFont();
    return font ? std::optional<engine::Font>(*font) : std::nullopt;
}

void Localizator::UpdateFont(engine::Text* textComponent) const {
    if (!textComponent) {
        return;
    }
    // Most texts already have the font: copy its file name only for a change.
    const engine::Font* font = CurrentFont();
    if (font != nullptr && textComponent->font() != *font) {
        textComponent->font(*font);
    }
}

}  // namespace game
