/*
 * Copies the first argument and adds from the second only what the copy lacks; a language present
 * in both goes through the table overload, key by key.
 */
#include "game/localization/DictionaryBuilder.h"

namespace game {

LocalizatorDictionary DictionaryBuilder::ConcatDictionary(const LocalizatorDictionary& dictionaryA,
                                                          const LocalizatorDictionary& dictionaryB) {
    LocalizatorDictionary merged = dictionaryA;
    for (const auto& [language, table] : dictionaryB) {
        auto [stored, added] = merged.TryAdd(language, table);
        // English {a: "1"} and English {a: "2", b: "3"} give {a: "1", b: "3"}.
        if (!added) {
            *stored = ConcatDictionary(*stored, table);
        }
    }
    return merged;
}

LocalizatorTable DictionaryBuilder::ConcatDictionary(const LocalizatorTable& dictionaryA,
                                                     const LocalizatorTable& dictionaryB) {
    LocalizatorTable merged = dictionaryA;
    for (const auto& [key, text] : dictionaryB) {
        merged.TryAdd(key, text);
    }
    return merged;
}

}  // namespace game
