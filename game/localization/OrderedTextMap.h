#pragma once

#include "game/localization/TextIndex.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

// A map from text to V that iterates in the order in which keys were first added. Keys are compared
// exactly, byte by byte.
template <typename V>
class OrderedTextMap {
public:
    using Entry = std::pair<std::string, V>;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    const V* Find(std::string_view key) const {
        const std::uint32_t entry = index_.Find(key, TextIndex::Hash(key), KeyOf{this});
        return entry == TextIndex::kMissing ? nullptr : &entries_[entry].second;
    }
    V* Find(std::string_view key) { return const_cast<V*>(std::as_const(*this).Find(key)); }
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }

    // The value of the key; std::out_of_range when the key is missing.
    const V& at(std::string_view key) const {
        if (const V* value = Find(key)) {
            return *value;
        }
        throw std::out_of_range("no entry for key '" + std::string(key) + "'");
    }

    // Adds the entry when the key is new and returns the stored value and whether it was added; an
    // existing entry keeps its value and its place.
    std::pair<V*, bool> TryAdd(std::string_view key, V value) {
        const std::uint32_t hash = TextIndex::Hash(key);
        const std::uint32_t entry = index_.Find(key, hash, KeyOf{this});
        if (entry != TextIndex::kMissing) {
            return {&entries_[entry].second, false};
        }
        index_.Insert(hash, static_cast<std::uint32_t>(entries_.size()));
        entries_.emplace_back(std::string(key), std::move(value));
        return {&entries_.back().second, true};
    }

    // Same entries in the same order.
    friend bool operator==(const OrderedTextMap& a, const OrderedTextMap& b) {
        return a.entries_ == b.entries_;
    }

private:
    struct KeyOf {
        const OrderedTextMap* map;
        std::string_view operator()(std::uint32_t entry) const { return map->entries_[entry].first; }
    };

    std::vector<Entry> entries_;
    TextIndex index_;
};

}  // namespace game
