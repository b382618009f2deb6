#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace game {

// Where the keys or texts of a localization table are kept: views of the text they were read from
// (the source) where they stand there as they are, all others back to back in one buffer of the
// store's own. A piece names either in one range of 32-bit offsets, the source first and the own
// buffer after it, so it takes 8 bytes.
class TextStore {
public:
    struct Piece {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };

    TextStore() = default;
    // Texts that lie in `source` are not copied; a source too large for the offsets is not kept.
    explicit TextStore(std::shared_ptr<const std::string> source) {
        if (source && source->size() <= kMaxBytes) {
            sourceSize_ = static_cast<std::uint32_t>(source->size());
            source_ = std::move(source);
        }
    }

    const std::shared_ptr<const std::string>& source() const { return source_; }

    // Whether a text of this many bytes can still be copied in.
    bool HasRoom(std::size_t bytes) const { return bytes <= kMaxBytes - sourceSize_ - chars_.size(); }

    // The piece for `text`: its place in the source when it lies there, else a copy of its own.
    // std::length_error when the copy would not fit the offsets.
    Piece Keep(std::string_view text) {
        if (source_) {
            const std::less_equal<const char*> notAfter;
            const char* begin = source_->data();
            if (notAfter(begin, text.data()) && notAfter(text.data() + text.size(), begin + sourceSize_)) {
                return {static_cast<std::uint32_t>(text.data() - begin),
                        static_cast<std::uint32_t>(text.size())};
            }
        }
        if (!HasRoom(text.size())) {
            throw std::length_error("localization table larger than 4 GB");
        }
        const auto offset = static_cast<std::uint32_t>(sourceSize_ + chars_.size());
        chars_.append(text);
        return {offset, static_cast<std::uint32_t>(text.size())};
    }

    std::string_view View(Piece piece) const {
        if (piece.offset < sourceSize_) {
            return {source_->data() + piece.offset, piece.length};
        }
        return {chars_.data() + (piece.offset - sourceSize_), piece.length};
    }

private:
    static constexpr std::size_t kMaxBytes = std::numeric_limits<std::uint32_t>::max();

    std::shared_ptr<const std::string> source_;
    std::uint32_t sourceSize_ = 0;
    std::string chars_;
};

}  // namespace game
