// The game's command line: window sizes and timed screenshots.
#include "apps/dragrace/AppOptions.h"

#include <gtest/gtest.h>

namespace dragrace {
namespace {

TEST(AppOptions, WindowSizes) {
    struct Case {
        const char* text;
        std::optional<WindowSize> size;
    };
    // The limits are probed on both sides: 160 passes and 159 fails, 16384 passes and 16385 fails.
    // The other refusals want two plain numbers around a lower-case x, with no sign and nothing
    // after them.
    for (const Case& c :
         {Case{"1280x720", WindowSize{1280, 720}}, Case{"160x160", WindowSize{160, 160}},
          Case{"16384x9000", WindowSize{16384, 9000}}, Case{"159x720", std::nullopt},
          Case{"1280x16385", std::nullopt}, Case{"1280", std::nullopt}, Case{"x720", std::nullopt},
          Case{"1280x", std::nullopt}, Case{"1280X720", std::nullopt}, Case{"-1280x720", std::nullopt},
          Case{"1280x720px", std::nullopt}}) {
        std::string error;
        EXPECT_EQ(ParseWindowSize(c.text, error), c.size) << c.text;
        // An error text must be present exactly when no size came back; the string is new for each
        // case, so no earlier message can count.
        EXPECT_EQ(error.empty(), c.size.has_value()) << c.text << ": " << error;
    }
}

TEST(AppOptions, TimedScreenshots) {
    std::string error;
    const auto shot = ParseTimedScreenshot("2.5:shots/race.png", error);
    ASSERT_TRUE(shot) << error;
    EXPECT_DOUBLE_EQ(shot->seconds, 2.5);
    EXPECT_EQ(shot->file, "shots/race.png");
    // A colon in the file's name belongs to the file.
    EXPECT_EQ(ParseTimedScreenshot("0:a:b.png", error)->file, "a:b.png");
    // "nan" and "inf" are spellings that C's number parsing accepts, so they need their own
    // refusal.
    for (const char* bad :
         {"race.png", ":race.png", "-1:race.png", "nan:race.png", "inf:race.png", "3:", "3s:x.png"}) {
        // The string is shared by the loop, and a message left from the previous case would
        // satisfy the check below.
        error.clear();
        EXPECT_FALSE(ParseTimedScreenshot(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

}  // namespace
}  // namespace dragrace
