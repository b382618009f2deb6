#pragma once

#include "game/localization/TextIndex.h"
#include "game/localization/TextKeys.h"
#include "game/localization/TextStore.h"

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
// are compared exactly, byte by byte. The keys live in a set of TextKeys that the language tables
// read from one table share; a table that adds a key of its own to a shared set takes a copy of the
// set first. Texts are kept in a TextStore, mostly as views of the text they were read from, so a
// table of thousands of texts costs a handful of allocations.
class LocalizatorTable {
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
    // A table whose keys are those of `keys`, or some of them; its texts are not copied when they
    // are views of the keys' source.
    explicit LocalizatorTable(std::shared_ptr<TextKeys> keys);

    std::size_t size() const { return inKeyOrder_ ? texts_.size() : order_.size(); }
    bool empty() const { return size() == 0; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    std::optional<std::string_view> Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key).has_value(); }
    // The text of the key; std::out_of_range when the key is missing.
    std::string_view at(std::string_view key) const;

    // Makes room for this many keys.
    void Reserve(std::size_t keys);

    // Adds the key with its text when the key is new; an existing key keeps its text and its place.
    // Returns whether it was added.
    bool TryAdd(std::string_view key, std::string_view text) {
        return TryAdd(key, TextIndex::Hash(key), text);
    }
    // The same with the key's TextIndex::Hash, for a caller that adds one key to several tables.
    bool TryAdd(std::string_view key, std::uint32_t keyHash, std::string_view text);
    // The same for the key numbered `key` in the table's TextKeys, for the one who fills that set.
    bool TryAddText(std::uint32_t key, std::string_view text) {
        return Has(key) ? false : (AddText(key, store_.Keep(text)), true);
    }

    // Same keys with the same texts in the same order.
    friend bool operator==(const LocalizatorTable& a, const LocalizatorTable& b);

private:
    // Marks the keys of the set that the table has no text for.
    static constexpr TextStore::Piece kNoText = {UINT32_MAX, UINT32_MAX};

    value_type EntryAt(std::size_t index) const {
        const std::uint32_t key = inKeyOrder_ ? static_cast<std::uint32_t>(index) : order_[index];
        return {(*keys_)[key], store_.View(texts_[key])};
    }
    bool Has(std::uint32_t key) const {
        return key < texts_.size() &&
               !(texts_[key].offset == kNoText.offset && texts_[key].length == kNoText.length);
    }
    void AddText(std::uint32_t key, TextStore::Piece text) {
        if (inKeyOrder_ && key == texts_.size()) {
            texts_.push_back(text);
            return;
        }
        AddTextOutOfOrder(key, text);
    }
    void AddTextOutOfOrder(std::uint32_t key, TextStore::Piece text);

    std::shared_ptr<TextKeys> keys_;       // null until the first key
    TextStore store_;                      // the texts
    std::vector<TextStore::Piece> texts_;  // by key number, kNoText where the table has none
    // The key numbers in the order they were added, once that is not 0, 1, 2, ... with no gaps.
    std::vector<std::uint32_t> order_;
    bool inKeyOrder_ = true;
};

}  // namespace game
