/*
 * Checks the two insertion-ordered containers and the merge built on them: entries keep the order
 * in which they were first added, and the first value for a key wins. The helpers build tables
 * from pairs and turn tables and dictionaries back into plain vectors, so one comparison covers
 * both content and order.
 */
#include "game/localization/DictionaryBuilder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace game {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The result of TryAdd is ignored, so a key repeated in the pairs silently keeps its first text.
LocalizatorTable Table(const Pairs& pairs) {
    LocalizatorTable table;
    for (const auto& [key, text] : pairs) {
        table.TryAdd(key, text);
    }
    return table;
}

Pairs Entries(const LocalizatorTable& table) {
    return {table.begin(), table.end()};
}

std::vector<std::string> Languages(const LocalizatorDictionary& dictionary) {
    std::vector<std::string> names;
    for (const auto& entry : dictionary) {
        names.push_back(entry.first);
    }
    return names;
}

TEST(LocalizatorTable, KeepsFirstAddedOrderAndTextThroughGrowth) {
    LocalizatorTable table;
    for (int i = 0; i < 1000; ++i) {
        EXPECT_TRUE(table.TryAdd("key" + std::to_string(i), "text" + std::to_string(i)));
    }
    // The refused text must not replace the old one: the loop below still expects "text500" for
    // this key.
    EXPECT_FALSE(table.TryAdd("key500", "other"));
    EXPECT_TRUE(table.TryAdd("", ""));
    ASSERT_EQ(table.size(), 1001u);
    int i = 0;
    for (const auto [key, text] : table) {
        // The empty key was added last, so it arrives at i = 1000 and is left out of the numbered
        // pattern.
        if (i < 1000) {
            EXPECT_EQ(key, "key" + std::to_string(i));
            EXPECT_EQ(table.Find(key), "text" + std::to_string(i));
        }
        ++i;
    }
    EXPECT_EQ(table.at(""), "");
    EXPECT_FALSE(table.Find("key1000"));
    // Keys are case-sensitive: "key1" is present, "Key1" is not.
    EXPECT_FALSE(table.Contains("Key1"));
    EXPECT_THROW(table.at("missing"), std::out_of_range);
    // A lookup in a table that has never held an entry must find nothing and not fail.
    EXPECT_FALSE(LocalizatorTable().Find(""));
}

TEST(OrderedTextMap, KeepsFirstAddedOrderAndValue) {
    OrderedTextMap<int> map;
    for (int i = 0; i < 100; ++i) {
        // Keys run down from "99" to "0" while values run up, so a container that sorted its keys
        // would fail the order check.
        EXPECT_TRUE(map.TryAdd(std::to_string(99 - i), i).second);
    }
    const auto [stored, added] = map.TryAdd("42", -1);
    EXPECT_FALSE(added);
    // Key "42" was added at i = 57, since 99 - 57 = 42. The refused add returns the stored value,
    // not the -1 offered.
    EXPECT_EQ(*stored, 57);
    int i = 0;
    for (const auto& [key, value] : map) {
        EXPECT_EQ(key, std::to_string(99 - i));
        EXPECT_EQ(value, i++);
    }
    EXPECT_EQ(map.Find("100"), nullptr);
    EXPECT_THROW(map.at("x"), std::out_of_range);
}

TEST(DictionaryBuilder, TablesMergeKeysFirstArgumentWins) {
    const LocalizatorTable merged = DictionaryBuilder::ConcatDictionary(
        Table({{"b", "B1"}, {"a", "A1"}}), Table({{"c", "C2"}, {"a", "A2"}, {"d", "D2"}}));
    // The second table's "a" is dropped; its new keys "c" and "d" follow the first table's keys in
    // their own order.
    EXPECT_EQ(Entries(merged), (Pairs{{"b", "B1"}, {"a", "A1"}, {"c", "C2"}, {"d", "D2"}}));
    // An empty text is a real entry and is merged like any other.
    EXPECT_EQ(Entries(DictionaryBuilder::ConcatDictionary(LocalizatorTable(), Table({{"x", ""}}))),
              (Pairs{{"x", ""}}));
}

TEST(DictionaryBuilder, DictionariesMergeLanguagesInFirstAppearanceOrder) {
    LocalizatorDictionary first;
    first.TryAdd("Russian", Table({{"k", "к1"}}));
    first.TryAdd("English", Table({{"k", "k1"}}));
    LocalizatorDictionary second;
    second.TryAdd("German", Table({{"k", "g2"}}));
    second.TryAdd("English", Table({{"k", "k2"}, {"j", "j2"}}));

    const LocalizatorDictionary merged = DictionaryBuilder::ConcatDictionary(first, second);
    EXPECT_EQ(Languages(merged), (std::vector<std::string>{"Russian", "English", "German"}));
    EXPECT_EQ(Entries(merged.at("Russian")), (Pairs{{"k", "к1"}}));
    // A language found in both is merged key by key: "k" keeps k1 and "j" is added, so neither
    // table replaces the other.
    EXPECT_EQ(Entries(merged.at("English")), (Pairs{{"k", "k1"}, {"j", "j2"}}));
    EXPECT_EQ(Entries(merged.at("German")), (Pairs{{"k", "g2"}}));
}

TEST(DictionaryBuilder, FoldingTablesInOrderKeepsTheEarliestText) {
    // The localization service folds its tables from an empty result, earlier tables first.
    std::vector<LocalizatorDictionary> tables(3);
    tables[0].TryAdd("English", Table({{"Menu.Level", "Level {0}"}}));
    tables[1].TryAdd("Russian", Table({{"Menu.Level", "Уровень {0}"}}));
    tables[1].TryAdd("English", Table({{"Menu.Level", "LVL {0}"}, {"GameOver.Nickname", "You"}}));
    tables[2].TryAdd("English", Table({{"GameOver.Nickname", "Player"}}));
    LocalizatorDictionary merged;
    for (const auto& table : tables) {
        // The accumulated result has to be the first argument, as that side wins. After the second
        // table English holds "Level {0}" and "You", so "Player" from the third comes too late.
        merged = DictionaryBuilder::ConcatDictionary(merged, table);
    }
    EXPECT_EQ(Languages(merged), (std::vector<std::string>{"English", "Russian"}));
    EXPECT_EQ(Entries(merged.at("English")),
              (Pairs{{"Menu.Level", "Level {0}"}, {"GameOver.Nickname", "You"}}));
}

}  // namespace
}  // namespace game
