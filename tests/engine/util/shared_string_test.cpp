/*
 * Checks that a string wrapper compares and converts by its characters, while a copy points at the
 * same buffer as its source instead of duplicating it.
 */
#include "engine/util/SharedString.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace engine {
namespace {

TEST(SharedString, CopiesShareTheTextAndCompareByIt) {
    const SharedString name = std::string("Fonts/DejaVuSans-Bold.ttf");
    const SharedString copy = name;
    EXPECT_EQ(copy.str().data(), name.str().data());  // one buffer
    EXPECT_EQ(copy, name);
    EXPECT_EQ(SharedString("Fonts/DejaVuSans-Bold.ttf"), name);  // equal text, another buffer
    EXPECT_NE(SharedString("Fonts/Other.ttf"), name);
    EXPECT_LT(SharedString("A"), SharedString("B"));
    EXPECT_EQ(std::string_view(name), "Fonts/DejaVuSans-Bold.ttf");

    const SharedString shortName = "Lane0";  // kept inline
    EXPECT_EQ(SharedString(shortName), "Lane0");
    EXPECT_NE(shortName, name);

    // A default-constructed value must still give a readable empty string and equal one built from
    // empty text.
    const SharedString none;
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none, SharedString(""));
    EXPECT_EQ(none.str(), "");
}

}  // namespace
}  // namespace engine
