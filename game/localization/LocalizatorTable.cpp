#include "game/localization/LocalizatorTable.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace game {

std::optional<std::string_view> LocalizatorTable::Find(std::string_view key) const {
    const std::uint32_t entry =
        index_.Find(key, TextIndex::Hash(key), [this](std::uint32_t number) { return KeyAt(number); });
    if (entry == TextIndex::kMissing) {
        return std::nullopt;
    }
    return EntryAt(entry).second;
}

std::string_view LocalizatorTable::at(std::string_view key) const {
    if (const auto text = Find(key)) {
        return *text;
    }
    throw std::out_of_range("no text for key '" + std::string(key) + "'");
}

bool LocalizatorTable::TryAdd(std::string_view key, std::uint32_t keyHash, std::string_view text) {
    const auto keyOf = [this](std::uint32_t number) { return KeyAt(number); };
    if (chars_.size() + key.size() + text.size() > std::numeric_limits<std::uint32_t>::max()) {
        if (index_.Find(key, keyHash, keyOf) != TextIndex::kMissing) {
            return false;
        }
        throw std::length_error("localization table larger than 4 GB");
    }
    if (index_.FindOrInsert(key, keyHash, static_cast<std::uint32_t>(entries_.size()), keyOf) !=
        TextIndex::kMissing) {
        return false;
    }
    entries_.push_back({static_cast<std::uint32_t>(chars_.size()), static_cast<std::uint32_t>(key.size()),
                        static_cast<std::uint32_t>(text.size())});
    chars_.append(key).append(text);
    return true;
}

bool operator==(const LocalizatorTable& a, const LocalizatorTable& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace game
