#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace game {

// Finds entries by their text key for a container that keeps the entries itself, numbered from 0 in
// the order they were added: an open-addressing table of entry numbers and key hashes, at most half
// full, so a lookup costs one hash and usually one key comparison, and adding costs no allocation
// beyond the table's occasional growth.
class TextIndex {
public:
    static constexpr std::uint32_t kMissing = UINT32_MAX;

    static std::uint32_t Hash(std::string_view key) {
        return static_cast<std::uint32_t>(std::hash<std::string_view>{}(key));
    }

    // The number of the entry whose key (as given by keyOf(number)) equals `key`, or kMissing.
    template <class KeyOf>
    std::uint32_t Find(std::string_view key, std::uint32_t hash, const KeyOf& keyOf) const {
        if (slots_.empty()) {
            return kMissing;
        }
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t slot = hash & mask; slots_[slot].entry != kMissing; slot = (slot + 1) & mask) {
            if (slots_[slot].hash == hash && keyOf(slots_[slot].entry) == key) {
                return slots_[slot].entry;
            }
        }
        return kMissing;
    }

    // Records entry `entry` under `hash`; the caller has made sure its key is not present yet.
    void Insert(std::uint32_t hash, std::uint32_t entry) {
        if (2 * (++count_) > slots_.size()) {
            Grow();
        }
        Place({hash, entry});
    }

    // Find, and when the key is missing, Insert of `entry` in the same walk over the slots.
    template <class KeyOf>
    std::uint32_t FindOrInsert(std::string_view key, std::uint32_t hash, std::uint32_t entry,
                               const KeyOf& keyOf) {
        if (2 * (count_ + 1) > slots_.size()) {
            Grow();
        }
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot = hash & mask;
        for (; slots_[slot].entry != kMissing; slot = (slot + 1) & mask) {
            if (slots_[slot].hash == hash && keyOf(slots_[slot].entry) == key) {
                return slots_[slot].entry;
            }
        }
        slots_[slot] = {hash, entry};
        ++count_;
        return kMissing;
    }

    // Starts loading the slot where a walk for `hash` begins.
    void Prefetch(std::uint32_t hash) const {
        if (!slots_.empty()) {
            __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
        }
    }

    // Makes room for this many entries without growing again.
    void Reserve(std::size_t entries) {
        std::size_t size = slots_.empty() ? 16 : slots_.size();
        while (size < 2 * entries) {
            size *= 2;
        }
        if (size > slots_.size()) {
            Rehash(size);
        }
    }

private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t entry = kMissing;
    };

    void Place(Slot slot) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = slot.hash & mask;
        while (slots_[at].entry != kMissing) {
            at = (at + 1) & mask;
        }
        slots_[at] = slot;
    }

    void Grow() { Rehash(slots_.empty() ? 16 : 2 * slots_.size()); }

    void Rehash(std::size_t size) {
        std::vector<Slot> old(size);
        old.swap(slots_);
        for (const Slot& slot : old) {
            if (slot.entry != kMissing) {
                Place(slot);
            }
        }
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

}  // namespace game
