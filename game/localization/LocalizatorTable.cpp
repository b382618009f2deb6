#include "game/localization/LocalizatorTable.h"

#include <algorithm>
#include <functional>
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

LocalizatorTable::LocalizatorTable(std::shared_ptr<const std::string> source) {
    // Offsets are 32 bits wide; a larger source is copied from like any other text.
    if (source && source->size() <= std::numeric_limits<std::uint32_t>::max()) {
        source_ = std::move(source);
    }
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
    const auto [keyOffset, keyInSource] = Keep(key);
    const auto [textOffset, textInSource] = Keep(text);
    entries_.push_back({keyOffset, static_cast<std::uint32_t>(key.size()), textOffset,
                        static_cast<std::uint32_t>(text.size()), keyInSource, textInSource});
    return true;
}

std::pair<std::uint32_t, bool> LocalizatorTable::Keep(std::string_view text) {
    if (source_) {
        const std::less_equal<const char*> notAfter;
        const char* begin = source_->data();
        if (notAfter(begin, text.data()) && notAfter(text.data() + text.size(), begin + source_->size())) {
            return {static_cast<std::uint32_t>(text.data() - begin), true};
        }
    }
    const auto offset = static_cast<std::uint32_t>(chars_.size());
    chars_.append(text);
    return {offset, false};
}

bool operator==(const LocalizatorTable& a, const LocalizatorTable& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace game
