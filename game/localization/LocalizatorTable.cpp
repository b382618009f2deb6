/*
 * Stores one language's texts by key number: the key set turns a key into a number, and texts_
 * holds the text piece at that number. Sets can be shared between tables, so a number found there
 * may still have no text here, and adding an unknown key to a shared set copies it first.
 */
#include "game/localization/LocalizatorTable.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace game {

// keys_ is declared before store_, so it takes its copy of source before the move empties it.
LocalizatorTable::LocalizatorTable(std::shared_ptr<const std::string> source)
    : keys_(std::make_shared<TextKeys>(source)), store_(std::move(source)) {}

LocalizatorTable::LocalizatorTable(std::shared_ptr<TextKeys> keys)
    : keys_(std::move(keys)), store_(keys_ ? keys_->source() : nullptr) {}

std::optional<std::string_view> LocalizatorTable::Find(std::string_view key) const {
    if (!keys_) {
        return std::nullopt;
    }
    const std::uint32_t number = keys_->Find(key, TextIndex::Hash(key));
    if (number == TextIndex::kMissing || !Has(number)) {
        return std::nullopt;
    }
    return store_.View(texts_[number]);
}

std::string_view LocalizatorTable::at(std::string_view key) const {
    if (const auto text = Find(key)) {
        return *text;
    }
    throw std::out_of_range("no text for key '" + std::string(key) + "'");
}

void LocalizatorTable::Reserve(std::size_t keys) {
    texts_.reserve(keys);
    if (!keys_) {
        keys_ = std::make_shared<TextKeys>();
    }
    // A shared set is left alone; only capacity is skipped, so later adds still work.
    if (keys_.use_count() == 1) {
        keys_->Reserve(keys);
    }
}

bool LocalizatorTable::TryAdd(std::string_view key, std::uint32_t keyHash, std::string_view text) {
    if (!keys_) {
        keys_ = std::make_shared<TextKeys>();
    }
    std::uint32_t number = keys_->Find(key, keyHash);
    if (number != TextIndex::kMissing && Has(number)) {
        return false;
    }
    // Checked before the key is added, so a throw leaves no key without its text.
    if (!store_.HasRoom(key.size() + text.size())) {
        throw std::length_error("localization table larger than 4 GB");
    }
    if (number == TextIndex::kMissing) {
        // The other tables that share the set keep it as it is.
        if (keys_.use_count() > 1) {
            keys_ = std::make_shared<TextKeys>(*keys_);
        }
        number = keys_->FindOrAdd(key, keyHash).first;
    }
    AddText(number, store_.Keep(text));
    return true;
}

void LocalizatorTable::AddTextOutOfOrder(std::uint32_t key, TextStore::Piece text) {
    // With texts for keys 0 and 1, adding key 4 makes order_ 0, 1, 4 and grows texts_ to five,
    // with 2 and 3 marked kNoText. Adding key 2 later fills its gap and goes last in order_.
    if (inKeyOrder_) {
        order_.resize(texts_.size());
        std::iota(order_.begin(), order_.end(), std::uint32_t{0});
        inKeyOrder_ = false;
    }
    if (key >= texts_.size()) {
        texts_.resize(std::size_t{key} + 1, kNoText);
    }
    texts_[key] = text;
    order_.push_back(key);
}

bool operator==(const LocalizatorTable& a, const LocalizatorTable& b) {
    // Sizes go first because std::equal does not check the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace game
