#include "game/localization/TableBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace game {
namespace {

// The offsets of the syntax bytes in `text` as the search hands them out, group by group.
std::string Found(const std::string& text) {
    std::string offsets;
    const char* end = text.data() + text.size();
    std::uint64_t mask = 0;
    for (const char* at = text.data(); at < end && (at = FindTableSyntaxBytes(at, end, mask)) != end;
         at += 64) {
        for (int i = 0; i < 64; ++i) {
            if ((mask >> i & 1) != 0) {
                offsets += std::to_string(at + i - text.data()) + " ";
            }
        }
    }
    return offsets;
}

TEST(TableBytes, SyntaxBytesAreExactlyTheFive) {
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const bool syntax = c == ',' || c == '"' || c == '\r' || c == '\n' || c == '[';
        EXPECT_EQ(IsTableSyntaxByte(c), syntax) << byte;
        // The byte in every place of a group and of the shorter last one.
        for (std::size_t length = 1; length <= 140; length += 1) {
            std::string expected;
            for (std::size_t i = 0; syntax && i < length; ++i) {
                expected += std::to_string(i) + " ";
            }
            ASSERT_EQ(Found(std::string(length, c)), expected) << byte << " x " << length;
        }
    }
}

TEST(TableBytes, FindsEverySyntaxAtEveryOffsetAndLength) {
    // Filler that holds the bytes next to the syntax ones and bytes of multi-byte UTF-8.
    const std::string filler = "a\x0b\x0c+-!#Z\\]\x80\xff\xd0\x96 \x1a\x2d\x4b";
    for (const char syntax : {',', '"', '\r', '\n', '['}) {
        for (std::size_t length = 0; length <= 200; ++length) {
            std::string text;
            while (text.size() < length) {
                text += filler;
            }
            text.resize(length);
            ASSERT_EQ(Found(text), "") << length;
            for (std::size_t at = 0; at < length; ++at) {
                std::string marked = text;
                marked[at] = syntax;
                std::string expected = std::to_string(at) + " ";
                if (at + 70 < length) {
                    marked[at + 70] = syntax;  // one in a later group too
                    expected += std::to_string(at + 70) + " ";
                }
                ASSERT_EQ(Found(marked), expected) << int(syntax) << " at " << at << " of " << length;
            }
        }
    }
}

}  // namespace
}  // namespace game
