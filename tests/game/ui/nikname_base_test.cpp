#include "game/ui/NiknameBase.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/random/Random.h"
#include "game/ui/GameOverView.h"

namespace game {
namespace {

TEST(NiknameBase, TheTextIsUpperCasedAndSplitAtEveryLineFeed) {
    EXPECT_EQ(NiknameBase::Decode("anna\nbob"), (std::vector<std::string>{"ANNA", "BOB"}));
    // Nothing is trimmed or skipped: a final line feed is one empty name more.
    EXPECT_EQ(NiknameBase::Decode("anna\nbob\n"), (std::vector<std::string>{"ANNA", "BOB", ""}));
    EXPECT_EQ(NiknameBase::Decode(" x \n\ny"), (std::vector<std::string>{" X ", "", "Y"}));
    // Unicode case mapping, not ASCII tables.
    EXPECT_EQ(NiknameBase::Decode("громМакс\nёжик\nstraße"),
              (std::vector<std::string>{"ГРОММАКС", "ЁЖИК", "STRASSE"}));
}

TEST(NiknameBase, TheShippedListHasManyDistinctNamesInBothAlphabets) {
    NiknameBase::Reset();
    engine::Random::Seed(3);
    std::set<std::string> names;
    for (int i = 0; i < 2000; ++i) {
        names.insert(NiknameBase::GetNikname());
    }
    EXPECT_GE(names.size(), 200u);
    EXPECT_TRUE(names.count("TURBOFOX") == 1);
    EXPECT_TRUE(names.count("ГРОМЛИС") == 1);
    EXPECT_FALSE(names.count("") == 1);  // the file does not end with a line feed
    NiknameBase::Reset();
}

TEST(GameOverViewOrdinals, PlacesOneToTenAndBeyond) {
    const char* expected[] = {"1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th", "9th", "10th"};
    for (int place = 1; place <= 10; ++place) {
        EXPECT_STREQ(GameOverView::PlaceText(place), expected[place - 1]);
    }
    EXPECT_STREQ(GameOverView::PlaceText(12), "10th");
}

}  // namespace
}  // namespace game
