#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/util/ShuffledArray.h"

namespace game {

// The pool of the opponents' nicknames, from the text resource "niknames" (UTF-8, one name per
// line). The whole text is upper-cased (ICU's Unicode case mapping, so Cyrillic works too) and split
// at every line feed; nothing is trimmed and no line is skipped, so a text ending with a line feed
// adds an empty name. The pool lives for a run of the game (a SceneSingletons scope) and is read on
// from where it was.
class NiknameBase {
public:
    NiknameBase() = delete;

    static constexpr const char* kResourcePath = "niknames";

    static void Init();
    static void Reshuffle();
    static std::string GetNikname();

    // The names a resource text decodes to.
    static std::vector<std::string> Decode(std::string_view text);
    // Replaces the pool with these names (tests).
    static void InitFromText(std::string_view text);
    // Drops the pool; the next use reads the resource again.
    static void Reset() { _NikNames.reset(); }

private:
    static inline std::unique_ptr<ShuffledArray<std::string>> _NikNames;
};

}  // namespace game
