#pragma once

#include "game/localization/LocalizatorDictionary.h"

namespace game {

// Merges localization tables. Where both sides hold an entry, the first argument wins; entries keep
// the order of first appearance, those of the first argument before those only in the second.
// Merging never logs: conflicts between tables are settled by that rule alone.
class DictionaryBuilder {
public:
    static LocalizatorDictionary ConcatDictionary(const LocalizatorDictionary& dictionaryA,
                                                  const LocalizatorDictionary& dictionaryB);
    static LocalizatorTable ConcatDictionary(const LocalizatorTable& dictionaryA,
                                             const LocalizatorTable& dictionaryB);
};

}  // namespace game
