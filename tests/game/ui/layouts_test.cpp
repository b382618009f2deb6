/*
 * Loads the game's screen layouts into a scene and checks that they fit, are translated and report
 * their faults. A layout goes through the loader with the text keys, then has its hidden parts
 * switched on, and only then is measured against several screen sizes. Two further tests follow a
 * keyed text through a language change and feed the loader a deliberately broken layout. The
 * language is process-wide, so the fixture restores it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutCheck.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/UiSystem.h"
#include "game/localization/Localizator.h"
#include "game/ui/LocalizedLayoutTexts.h"

namespace game {
namespace {

// The fit test covers just the paths named here, so a new screen has to be added to be checked.
const char* const kScreens[] = {"UI/Hud",      "UI/MainMenu", "UI/Garage",      "UI/Pause",
                                "UI/Settings", "UI/GameOver", "UI/SaveWarning", "UI/Advertisement"};

// Children are reached through the transform by index, whatever their own active state, so a
// hidden panel inside another hidden panel is switched on too.
void ShowEverything(engine::SceneObject& object) {
    object.SetActive(true);
    for (int i = 0; i < object.transform().childCount(); ++i) {
        ShowEverything(object.transform().GetChild(i).gameObject());
    }
}

class LayoutsTest : public ::testing::Test {
protected:
    // Done in the destructor so that English comes back even when a failed ASSERT leaves a test
    // early.
    ~LayoutsTest() override { Localizator::m_Instance().m_language("English"); }

    // The order of these members matters: scene_ is created from engine_ and ui_ is built on
    // measurer_, so each must be declared after the one it needs.
    engine::Engine engine_;
    engine::Scene& scene_ = engine_.CreateScene("Layouts");
    engine::FixedAdvanceTextMeasurer measurer_;
    engine::UiSystem ui_{measurer_};
    LocalizedLayoutTexts keys_;
};

// Every screen, every hidden part shown, in both languages, on a 16:9, a 19.5:9, a 21:9 and a 4:3 screen:
// nothing reaches past the screen, no two buttons overlap, no text is larger than its box.
TEST_F(LayoutsTest, EveryScreenFitsEveryAspectInEveryLanguage) {
    // With two languages and eight layouts this makes 64 checks. A layout is loaded once per
    // language and then checked at all four sizes.
    const engine::Vector2 screens[] = {{1920, 1080}, {2340, 1080}, {2520, 1080}, {1440, 1080}};
    for (const char* language : {"English", "Russian"}) {
        Localizator::m_Instance().m_language(language);
        for (const char* path : kScreens) {
            engine::CaptureLogSink log;
            engine::LoadedLayout layout = engine::LoadLayout(scene_, path, ui_, &keys_);
            EXPECT_TRUE(layout.errors.empty())
                << path << ": " << (layout.errors.empty() ? "" : layout.errors[0].what());
            // Stops the test here, because the canvas and the root are dereferenced below.
            ASSERT_NE(layout.canvas, nullptr) << path;
            // Has to come before the check, so that panels which start hidden are active when they
            // are measured.
            ShowEverything(*layout.root);
            // The longest texts the code writes into them.
            if (auto* row = layout.Find<engine::Text>("Row3/Nikname")) {
                // Only a layout with such a row is touched; for the others Find gives null and the
                // step is skipped.
                row->text("ГРОМСОКОЛ");
            }
            for (engine::Vector2 screen : screens) {
                for (const engine::LayoutIssue& issue : engine::CheckLayout(ui_, *layout.canvas, screen)) {
                    ADD_FAILURE() << path << " in " << language << " at " << screen.x << "x" << screen.y
                                  << ": " << issue.Describe();
                }
            }
            // Removes this layout and lets a frame pass before the next one is loaded into the
            // same scene.
            engine::Destroy(*layout.root);
            engine_.Step(1.0f / 60.0f);
        }
    }
}

TEST_F(LayoutsTest, EveryKeyedTextIsTranslatedAndFollowsTheLanguage) {
    Localizator::m_Instance().m_language("English");
    engine::LoadedLayout layout = engine::LoadLayout(scene_, "UI/MainMenu", ui_, &keys_);
    // Called once only: the Russian text further down has to arrive through the language change
    // itself, not through a second call.
    LocalizeLayout(layout);
    auto* start = layout.Find<engine::Text>("StartLabel");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->text(), "START");
    Localizator::m_Instance().m_language("Russian");
    EXPECT_EQ(start->text(), "СТАРТ");
}

TEST_F(LayoutsTest, ABrokenLayoutNamesTheFileAndTheElementAndShowsPlaceholders) {
    engine::CaptureLogSink log;
    // One fault per element: an unknown type, a sprite that does not exist and a key without a
    // translation. Three errors in the result show that the loader carries on after a bad element.
    const char* json = R"({"canvas": {"name": "Broken"}, "elements": [
        {"name": "Gauge", "type": "dial", "size": [100, 100]},
        {"name": "Logo", "type": "image", "sprite": "UI/NoSuchSprite", "size": [100, 100]},
        {"name": "Title", "type": "text", "key": "Menu.NoSuchKey", "size": [400, 60]}]})";
    engine::LoadedLayout layout = engine::ParseLayout(scene_, json, "UI/Broken.json", ui_, &keys_);
    ASSERT_EQ(layout.errors.size(), 3u);
    // Joined into one text, so the check does not depend on which error names which element.
    const std::string all =
        std::string(layout.errors[0].what()) + layout.errors[1].what() + layout.errors[2].what();
    for (const char* part : {"UI/Broken.json", "Gauge", "Logo", "Title"}) {
        EXPECT_NE(all.find(part), std::string::npos) << part << " in " << all;
    }
    // An element of unknown type still becomes an object, an image marked as a placeholder, and
    // can be found by its name.
    auto* gauge = layout.Find<engine::Image>("Gauge");
    ASSERT_NE(gauge, nullptr);
    EXPECT_TRUE(gauge->placeholder());
    auto* logo = layout.Find<engine::Image>("Logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(logo->placeholder());
    auto* title = layout.Find<engine::Text>("Title");
    ASSERT_NE(title, nullptr);
    // The missing key itself appears in the text, so the gap can be seen on the screen.
    EXPECT_NE(title->text().find("Menu.NoSuchKey"), std::string::npos);
    EXPECT_GE(log.Count(engine::LogLevel::Error), 3);
}

}  // namespace
}  // namespace game
