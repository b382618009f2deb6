#include "game/localization/TableBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace game {
namespace {

// The offsets of the special bytes in `text` as the search hands them out, group by group.
std::string Found(const std::string& text) {
    std::string offsets;
    const char* end = text.data() + text.size();
    std::uint64_t mask = 0;
    for (const char* at = text.data(); at < end && (at = FindTableSpecialBytes(at, end, mask)) != end;
         at += 64) {
        for (int i = 0; i < 64; ++i) {
            if ((mask >> i & 1) != 0) {
                offsets += std::to_string(at + i - text.data()) + " ";
            }
        }
    }
    return offsets;
}

TEST(TableBytes, SpecialBytesAreExactlyTheFive) {
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const bool special = c == ',' || c == '"' || c == '\r' || c == '\n' || c == '[';
        EXPECT_EQ(IsTableSpecialByte(c), special) << byte;
        // The byte in every place of a group and of the shorter last one.
        for (std::size_t length = 1; length <= 140; length += 1) {
            std::string expected;
            for (std::size_t i = 0; special && i < length; ++i) {
                expected += std::to_string(i) + " ";
            }
            ASSERT_EQ(Found(std::string(length, c)), expected) << byte << " x " << length;
        }
    }
}

TEST(TableBytes, FindsEverySpecialAtEveryOffsetAndLength) {
    // Filler that holds the bytes next to the special ones and bytes of multi-byte UTF-8.
    const std::string filler = "a\x0b\x0c+-!#Z\\]\x80\xff\xd0\x96 \x1a\x2d\x4b";
    for (const char special : {',', '"', '\r', '\n', '['}) {
        for (std::size_t length = 0; length <= 200; ++length) {
            std::string text;
            while (text.size() < length) {
                text += filler;
            }
            text.resize(length);
            ASSERT_EQ(Found(text), "") << length;
            for (std::size_t at = 0; at < length; ++at) {
                std::string marked = text;
                marked[at] = special;
                std::string expected = std::to_string(at) + " ";
                if (at + 70 < length) {
                    marked[at + 70] = special;  // one in a later group too
                    expected += std::to_string(at + 70) + " ";
                }
                ASSERT_EQ(Found(marked), expected) << int(special) << " at " << at << " of " << length;
            }
        }
    }
}

}  // namespace
}  // namespace game
