/*
 * Checks what LocalizatorTable promises when the languages of one parsed table share their keys.
 * Parse builds the dictionary, the tests copy it and add keys to one language, and then they look
 * at the others and at the original for traces of the change. The rules are that an addition stays
 * in its own table, that each table lists keys in the order it received them, and that views taken
 * earlier remain readable.
 */
#include "game/localization/LocalizatorTable.h"

#include "engine/log/Log.h"
#include "game/localization/LocalizatorParser.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace game {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

Pairs Entries(const LocalizatorTable& table) {
    return {table.begin(), table.end()};
}

// The language tables of one read table share their keys.
LocalizatorDictionary Parse(std::string text) {
    // Some tables below leave out a Russian text, which the parser logs as an error. The sink
    // takes these messages, and the tests look at the tables alone.
    engine::CaptureLogSink quiet;
    LocalizatorDictionary result;
    LocalizatorParser("T", std::move(text)).Parse(result);
    return result;
}

TEST(LocalizatorTable, TablesReadTogetherChangeOnlyThemselves) {
    const LocalizatorDictionary read = Parse(",,English,Russian\r\n,A,a,а\r\n,B,b,б\r\n");
    LocalizatorDictionary changed = read;
    LocalizatorTable& english = *changed.Find("English");
    EXPECT_TRUE(english.TryAdd("C", "c"));
    // A key that is present keeps its text; the refused call changes nothing.
    EXPECT_FALSE(english.TryAdd("A", "other"));
    EXPECT_EQ(Entries(english), (Pairs{{"A", "a"}, {"B", "b"}, {"C", "c"}}));
    // Neither the other language nor the table it was copied from has the new key.
    EXPECT_FALSE(changed.at("Russian").Contains("C"));
    EXPECT_EQ(Entries(read.at("English")), (Pairs{{"A", "a"}, {"B", "b"}}));
    EXPECT_FALSE(read.at("English").Contains("C"));

    LocalizatorTable& russian = *changed.Find("Russian");
    EXPECT_TRUE(russian.TryAdd("D", "д"));
    // C is already in the English table, where it follows B. Russian adds it after D and must list
    // it there, so the order can't come from a common key list.
    EXPECT_TRUE(russian.TryAdd("C", "с"));
    EXPECT_EQ(Entries(russian), (Pairs{{"A", "а"}, {"B", "б"}, {"D", "д"}, {"C", "с"}}));
    EXPECT_FALSE(changed.at("English").Contains("D"));
    EXPECT_EQ(Entries(read.at("Russian")), (Pairs{{"A", "а"}, {"B", "б"}}));
}

TEST(LocalizatorTable, ViewsOfATableSurviveChangesToTablesItSharesKeysWith) {
    // The key is built (its line break), so it lives with the keys rather than in the read text.
    const LocalizatorDictionary read = Parse(",,English,Russian\r\n,\"Key\r\nOne\",a,а\r\n");
    // Taken from the original before the changes, and read again after them.
    const auto [key, text] = *read.at("Russian").begin();
    ASSERT_EQ(key, "Key\nOne");
    LocalizatorDictionary changed = read;
    // A thousand additions per language are enough to make growing storage move. If the shared
    // keys moved with it, the key held above would point to freed memory.
    for (int i = 0; i < 2000; ++i) {
        changed.Find(i % 2 == 0 ? "English" : "Russian")->TryAdd("New key " + std::to_string(i), "text");
    }
    EXPECT_EQ(key, "Key\nOne");
    EXPECT_EQ(text, "а");
    EXPECT_EQ(changed.at("English").size(), 1001u);
    EXPECT_EQ(changed.at("English").at("Key\nOne"), "a");
}

TEST(LocalizatorTable, LanguageMissingFromARowGetsTheKeyLaterInItsOwnOrder) {
    // Row A has no Russian text, so the Russian table takes A only from the third row, after B.
    const LocalizatorDictionary read = Parse(",,English,Russian\r\n,A,a\r\n,B,b,б\r\n,A,x,а\r\n,C,c,с\r\n");
    EXPECT_EQ(Entries(read.at("English")), (Pairs{{"A", "a"}, {"B", "b"}, {"C", "c"}}));
    const LocalizatorTable& russian = read.at("Russian");
    EXPECT_EQ(Entries(russian), (Pairs{{"B", "б"}, {"A", "а"}, {"C", "с"}}));
    EXPECT_EQ(russian.size(), 3u);
    EXPECT_EQ(russian.at("A"), "а");

    // Built key by key without a parsed table behind it, so the comparison has to go by contents
    // and not by shared storage.
    LocalizatorTable same;
    for (const auto& [key, text] : Pairs{{"B", "б"}, {"A", "а"}, {"C", "с"}}) {
        same.TryAdd(key, text);
    }
    EXPECT_EQ(russian, same);
    EXPECT_FALSE(russian == read.at("English"));
}

TEST(LocalizatorTable, KeyOnlyAnotherLanguageHasIsAddedAsNew) {
    LocalizatorDictionary read = Parse(",,English,Russian\r\n,A,a\r\n,B,b,б\r\n");
    LocalizatorTable& russian = *read.Find("Russian");
    // English brought A into the shared keys, yet Russian has no text for it. Known to the keys is
    // not the same as present in a table: the first addition succeeds and goes behind B, the
    // second is refused.
    EXPECT_FALSE(russian.Contains("A"));
    EXPECT_TRUE(russian.TryAdd("A", "а"));
    EXPECT_FALSE(russian.TryAdd("A", "again"));
    EXPECT_EQ(Entries(russian), (Pairs{{"B", "б"}, {"A", "а"}}));
    EXPECT_EQ(Entries(read.at("English")), (Pairs{{"A", "a"}, {"B", "b"}}));
}

}  // namespace
}  // namespace game
