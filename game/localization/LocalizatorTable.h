#pragma once

#include "game/localization/TextIndex.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

// The texts of one language: text key -> text, iterated in the order the keys were first added. Keys
// are compared exactly, byte by byte. A table may keep the text it was read from as its source: keys
// and texts that stand in the source as they are stay there, and all others live back to back in one
// buffer of the table's own, so a table of thousands of texts costs a handful of allocations.
class LocalizatorTable {
    struct Entry {
        std::uint32_t keyOffset = 0;
        std::uint32_t keyLength = 0;
        std::uint32_t textOffset = 0;
        std::uint32_t textLength = 0;
        bool keyInSource = false;  // else in the table's own buffer
        bool textInSource = false;
    };

public:
    using value_type = std::pair<std::string_view, std::string_view>;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = LocalizatorTable::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = value_type;

        const_iterator() = default;
        value_type operator*() const { return table_->EntryAt(index_); }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++index_;
            return before;
        }
        friend bool operator==(const const_iterator&, const const_iterator&) = default;

    private:
        friend class LocalizatorTable;
        const_iterator(const LocalizatorTable* table, std::size_t index) : table_(table), index_(index) {}
        const LocalizatorTable* table_ = nullptr;
        std::size_t index_ = 0;
    };

    LocalizatorTable() = default;
    // A table whose keys and texts are not copied when they are views of `source`.
    explicit LocalizatorTable(std::shared_ptr<const std::string> source);

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, entries_.size()}; }

    std::optional<std::string_view> Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key).has_value(); }
    // The text of the key; std::out_of_range when the key is missing.
    std::string_view at(std::string_view key) const;

    // Makes room for this many keys.
    void Reserve(std::size_t keys) {
        entries_.reserve(keys);
        index_.Reserve(keys);
    }

    // Adds the key with its text when the key is new; an existing key keeps its text and its place.
    // Returns whether it was added.
    bool TryAdd(std::string_view key, std::string_view text) {
        return TryAdd(key, TextIndex::Hash(key), text);
    }
    // The same with the key's TextIndex::Hash, for a caller that adds one key to several tables.
    bool TryAdd(std::string_view key, std::uint32_t keyHash, std::string_view text);

    // Same keys with the same texts in the same order.
    friend bool operator==(const LocalizatorTable& a, const LocalizatorTable& b);

private:
    value_type EntryAt(std::size_t index) const {
        const Entry& entry = entries_[index];
        return {KeyAt(index), Piece(entry.textInSource, entry.textOffset, entry.textLength)};
    }
    std::string_view KeyAt(std::size_t index) const {
        const Entry& entry = entries_[index];
        return Piece(entry.keyInSource, entry.keyOffset, entry.keyLength);
    }
    std::string_view Piece(bool inSource, std::uint32_t offset, std::uint32_t length) const {
        return std::string_view(inSource ? *source_ : chars_).substr(offset, length);
    }
    // Where `text` is kept: its offset in the source when it lies there, else in the own buffer.
    std::pair<std::uint32_t, bool> Keep(std::string_view text);

    std::shared_ptr<const std::string> source_;
    std::string chars_;
    std::vector<Entry> entries_;
    TextIndex index_;
};

}  // namespace game
