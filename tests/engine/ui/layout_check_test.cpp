/*
 * Parses menu layouts from JSON text, runs CheckLayout on them at several screen sizes and
 * compares the descriptions of the issues found. The first layout gives a different number of
 * issues at different aspect ratios, the second gives none at five sizes. Both go through Check,
 * which keeps the issues in the order CheckLayout returns them, and the expectations index into
 * that order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/ui/LayoutCheck.h"
#include "engine/ui/LayoutLoader.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine {
namespace {

using ::testing::HasSubstr;

class LayoutChecks : public testing::UiFixture {
protected:
    CaptureLogSink log;
    std::vector<std::string> Check(const LoadedLayout& layout, Vector2 screen) {
        std::vector<std::string> found;
        for (const LayoutIssue& issue : CheckLayout(ui, *layout.canvas, screen)) {
            found.push_back(issue.Describe());
        }
        return found;
    }
};

// Matched by height: a 4:3 screen is 1440 canvas units wide, 21:9 is 2520.
constexpr const char* kMenu = R"({
  "canvas": {"name": "Menu", "match": 1},
  "elements": [
    {"name": "Banner", "type": "image", "size": [1800, 100], "position": [0, 400]},
    {"name": "Start", "type": "button", "size": [300, 100], "position": [0, 0],
     "children": [{"name": "Label", "type": "text", "anchorMin": [0, 0], "anchorMax": [1, 1],
                   "text": "START", "fontSize": 40}]},
    {"name": "Settings", "type": "button", "size": [150, 60], "position": [0, -200],
     "children": [{"name": "Label", "type": "text", "anchorMin": [0, 0], "anchorMax": [1, 1],
                   "text": "SETTINGS", "fontSize": 40}]},
    {"name": "Quit", "type": "button", "size": [150, 60], "position": [100, -200]},
    {"name": "Hidden", "type": "button", "size": [150, 60], "position": [0, -200], "active": false}
  ]})";

// Settings spans x -75 to 75 about the centre and Quit 25 to 175 at the same height, so they
// overlap by 50 units at any aspect. Hidden lies exactly on Settings but is inactive, so it adds
// no issue.
TEST_F(LayoutChecks, ReportsWhatLeavesTheScreenOverlapsOrDoesNotFitAtEachAspect) {
    const LoadedLayout layout = ParseLayout(scene, kMenu, "UI/Menu.json", ui);
    ASSERT_TRUE(layout.errors.empty()) << layout.errors.front().what();

    const std::vector<std::string> wide = Check(layout, {1920, 1080});
    ASSERT_EQ(wide.size(), 2u) << ::testing::PrintToString(wide);
    EXPECT_THAT(wide[0], HasSubstr("Menu/Settings/Label: text does not fit its box"));
    // Eight characters at 20 units each need 160, ten more than the button the label is stretched
    // over.
    EXPECT_THAT(wide[0], HasSubstr("\"SETTINGS\" at size 40 needs 160.0 x 40.0, the box is 150.0 x 60.0"));
    EXPECT_THAT(wide[1], HasSubstr("Menu/Settings: overlaps the button Menu/Quit"));

    // The canvas reaches 720 units to each side of the centre here, the banner 900.
    const std::vector<std::string> narrow = Check(layout, {1024, 768});  // 4:3
    ASSERT_EQ(narrow.size(), 3u) << ::testing::PrintToString(narrow);
    EXPECT_THAT(narrow[0], HasSubstr("Menu/Banner: outside the screen"));

    EXPECT_EQ(Check(layout, {2560, 1080}).size(), 2u) << "21:9 has room for the banner";
    EXPECT_EQ(ui.screenSize(), Vector2(1920, 1080)) << "the UI's screen is put back";
}

// Banner is anchored to 5% and 95% of the width, so it shrinks with the screen: 1296 of 1440 units
// at 4:3. Settings ends at x -50 and Quit starts at 50, which leaves a gap of 100.
TEST_F(LayoutChecks, AFixedLayoutPassesEverywhere) {
    const LoadedLayout layout = ParseLayout(scene, R"({
      "canvas": {"match": 1},
      "elements": [
        {"name": "Banner", "type": "image", "anchorMin": [0.05, 1], "anchorMax": [0.95, 1], "pivot": [0.5, 1],
         "size": [0, 100], "position": [0, -20]},
        {"name": "Settings", "type": "button", "size": [200, 60], "position": [-150, -200],
         "children": [{"name": "Label", "type": "text", "anchorMin": [0, 0], "anchorMax": [1, 1],
                       "text": "SETTINGS", "bestFit": [10, 40]}]},
        {"name": "Quit", "type": "button", "size": [200, 60], "position": [150, -200]}
      ]})",
                                            "UI/Fixed.json", ui);
    for (const Vector2 screen : {Vector2(1920, 1080), Vector2(2340, 1080), Vector2(2560, 1080),
                                 Vector2(1024, 768), Vector2(3840, 2160)}) {
        EXPECT_TRUE(Check(layout, screen).empty())
            << screen << ::testing::PrintToString(Check(layout, screen));
    }
}

}  // namespace
}  // namespace engine
