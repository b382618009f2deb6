#pragma once

#include "game/localization/TextIndex.h"
#include "game/localization/TextStore.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

// Text keys numbered from 0 in the order they were first added, found by their bytes. The language
// tables read from one table share one set, since their keys are the same: a row's key is hashed,
// kept and looked up once for all of them.
class TextKeys {
public:
    TextKeys() = default;
    // Keys that lie in `source` are not copied.
    explicit TextKeys(std::shared_ptr<const std::string> source) : store_(std::move(source)) {}

    std::size_t size() const { return keys_.size(); }
    std::string_view operator[](std::uint32_t number) const { return store_.View(keys_[number]); }
    const std::shared_ptr<const std::string>& source() const { return store_.source(); }

    // The key's number, or TextIndex::kMissing.
    std::uint32_t Find(std::string_view key, std::uint32_t hash) const {
        return index_.Find(key, hash, KeyOf{this});
    }

    // The key's number, and whether it was added now. std::length_error when a new key does not fit.
    std::pair<std::uint32_t, bool> FindOrAdd(std::string_view key, std::uint32_t hash) {
        if (!store_.HasRoom(key.size())) {
            const std::uint32_t found = Find(key, hash);
            if (found != TextIndex::kMissing) {
                return {found, false};
            }
            throw std::length_error("localization table larger than 4 GB");
        }
        const auto number = static_cast<std::uint32_t>(keys_.size());
        const std::uint32_t found = index_.FindOrInsert(key, hash, number, KeyOf{this});
        if (found != TextIndex::kMissing) {
            return {found, false};
        }
        keys_.push_back(store_.Keep(key));
        return {number, true};
    }

    // Makes room for this many keys.
    void Reserve(std::size_t keys) {
        keys_.reserve(keys);
        index_.Reserve(keys);
    }

    // Starts the walk to the key's place in the index, for a caller that adds it a little later.
    void Prefetch(std::uint32_t hash) const { index_.Prefetch(hash); }

private:
    struct KeyOf {
        const TextKeys* keys;
        std::string_view operator()(std::uint32_t number) const { return (*keys)[number]; }
    };

    TextStore store_;
    std::vector<TextStore::Piece> keys_;
    TextIndex index_;
};

}  // namespace game
