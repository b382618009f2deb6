#include "game/localization/TableBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace game {
namespace {

TEST(TableBytes, SpecialBytesAreExactlyTheFive) {
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const bool special = c == ',' || c == '"' || c == '\r' || c == '\n' || c == '[';
        EXPECT_EQ(IsTableSpecialByte(c), special) << byte;
        // The byte in every place of every step of the search.
        for (std::size_t length = 1; length <= 130; ++length) {
            const std::string run(length, c);
            ASSERT_EQ(FindTableSpecialByte(run.data(), run.data() + length),
                      run.data() + (special ? 0 : length))
                << byte << " x " << length;
            const std::string last = std::string(length - 1, 'a') + c;
            ASSERT_EQ(FindTableSpecialByte(last.data(), last.data() + length),
                      last.data() + (special ? length - 1 : length))
                << byte << " after " << length - 1;
        }
    }
}

TEST(TableBytes, FindsTheFirstSpecialAtEveryOffsetAndLength) {
    // Lengths and offsets around the 16-, 32- and 64-byte steps of the search, over filler that
    // holds the bytes next to the special ones and bytes of multi-byte UTF-8.
    const std::string filler = "a\x0b\x0c+-!#Z\\]\x80\xff\xd0\x96 ";
    for (const char special : {',', '"', '\r', '\n', '['}) {
        for (std::size_t length = 0; length <= 200; ++length) {
            std::string text;
            while (text.size() < length) {
                text += filler;
            }
            text.resize(length);
            const char* begin = text.data();
            ASSERT_EQ(FindTableSpecialByte(begin, begin + length), begin + length) << length;
            for (std::size_t at = 0; at < length; ++at) {
                std::string marked = text;
                marked[at] = special;
                if (at + 1 < length) {
                    marked[length - 1] = special;  // a later one must not be found first
                }
                ASSERT_EQ(FindTableSpecialByte(marked.data(), marked.data() + length), marked.data() + at)
                    << int(special) << " at " << at << " of " << length;
            }
        }
    }
}

}  // namespace
}  // namespace game
