#include "game/ui/NiknameBase.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "engine/resources/Resources.h"
#include "game/core/Log.h"
#include "game/core/SceneSingletons.h"

namespace game {

std::vector<std::string> NiknameBase::Decode(std::string_view text) {
    icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toUpper(icu::Locale::getRoot());
    std::string upper;
    unicode.toUTF8String(upper);
    std::vector<std::string> names;
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = upper.find('\n', begin);
        if (end == std::string::npos) {
            names.push_back(upper.substr(begin));
            break;
        }
        names.push_back(upper.substr(begin, end - begin));
        begin = end + 1;
    }
    return names;
}

void NiknameBase::InitFromText(std::string_view text) {
    // Each run of the game (a SceneSingletons scope) starts from the resource again, so a run's draws
    // from the game's random source do not depend on the runs before it in the process.
    static const bool registered = [] {
        SceneSingletons::RegisterRunReset([] { Reset(); });
        return true;
    }();
    (void)registered;
    _NikNames = std::make_unique<ShuffledArray<std::string>>(Decode(text));
}

void NiknameBase::Init() {
    const std::optional<std::string> text = engine::Resources::LoadText(kResourcePath);
    if (!text) {
        // The table still shows a row; the resource's absence is logged where it was looked for.
        Log::Error("NiknameBase: the resource \"niknames\" could not be read; the opponents stay unnamed");
    }
    InitFromText(text.value_or(""));
}

void NiknameBase::Reshuffle() {
    if (!_NikNames) {
        Init();
    }
    _NikNames->Shuffle();
}

std::string NiknameBase::GetNikname() {
    if (!_NikNames) {
        Init();
    }
    return _NikNames->GetNext();
}

}  // namespace game
