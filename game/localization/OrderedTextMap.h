#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

// A map from text to V that iterates in the order in which keys were first added. Keys are compared
// exactly, byte by byte. Entries live in one vector; a small open-addressing index of entry numbers
// finds them, so adding a key costs no allocation beyond the key and the value themselves.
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
        const std::size_t slot = SlotOf(key);
        return slot == kNone || slots_[slot] == 0 ? nullptr : &entries_[slots_[slot] - 1].second;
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
        if (2 * (entries_.size() + 1) > slots_.size()) {
            Rehash(slots_.empty() ? 16 : 2 * slots_.size());
        }
        const std::size_t slot = SlotOf(key);
        if (slots_[slot] != 0) {
            return {&entries_[slots_[slot] - 1].second, false};
        }
        entries_.emplace_back(std::string(key), std::move(value));
        slots_[slot] = static_cast<std::uint32_t>(entries_.size());
        return {&entries_.back().second, true};
    }

    // Same entries in the same order.
    friend bool operator==(const OrderedTextMap& a, const OrderedTextMap& b) { return a.entries_ == b.entries_; }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // The slot holding the key, or the empty slot where it would go; kNone while the index is empty.
    std::size_t SlotOf(std::string_view key) const {
        if (slots_.empty()) {
            return kNone;
        }
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = std::hash<std::string_view>{}(key)&mask;; slot = (slot + 1) & mask) {
            const std::uint32_t index = slots_[slot];
            if (index == 0 || entries_[index - 1].first == key) {
                return slot;
            }
        }
    }

    void Rehash(std::size_t slotCount) {
        slots_.assign(slotCount, 0);
        const std::size_t mask = slotCount - 1;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            std::size_t slot = std::hash<std::string_view>{}(entries_[i].first) & mask;
            while (slots_[slot] != 0) {
                slot = (slot + 1) & mask;
            }
            slots_[slot] = static_cast<std::uint32_t>(i + 1);
        }
    }

    std::vector<Entry> entries_;
    std::vector<std::uint32_t> slots_;  // entry number + 1, 0 for a free slot; at most half full
};

}  // namespace game
