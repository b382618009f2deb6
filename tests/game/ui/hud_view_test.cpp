/*
 * Checks the HUD's centre text and race clock by stepping a small engine at a fixed frame length.
 * ShowText sets the text, colour and full size at once; the frames that follow shrink it through
 * the transform's scale and finally deactivate its object. The tests count frames to land before,
 * at or after that end. The language used for the centre text is shared by the whole process, so
 * the test that changes it also puts it back.
 */
#include "game/ui/HUDView.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/scene/Engine.h"
#include "engine/ui/Text.h"
#include "game/localization/Localizator.h"

namespace game {
namespace {

// Sixty steps make one second of game time, so a frame count divided by 60 is the time that has
// passed.
constexpr float kFrame = 1.0f / 60.0f;

class HUDViewTest : public ::testing::Test {
protected:
    HUDViewTest() {
        engine::Scene& scene = engine_.CreateScene("Hud");
        engine::SceneObject& root = scene.CreateObject("HUD");
        hud_ = &root.AddComponent<HUDView>();
        engine::SceneObject& center = scene.CreateObject("Center", &root.transform());
        center_ = &center.AddComponent<engine::Text>();
        // Starts hidden, so a visible text in a test proves that ShowText switched the object on.
        center.SetActive(false);
        hud_->_dragRaceSphetophor = center_;
        hud_->_timeText = &scene.CreateObject("Time", &root.transform()).AddComponent<engine::Text>();
        engine_.Step(kFrame);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine_.Step(kFrame);
        }
    }
    float Scale() const { return center_->transform().localScale().x; }

    engine::Engine engine_;
    HUDView* hud_ = nullptr;
    engine::Text* center_ = nullptr;
};

TEST_F(HUDViewTest, ACentreTextShrinksAwayOverItsTime) {
    hud_->ShowText("3", engine::Color::white(), 1.0f);
    EXPECT_EQ(center_->text(), "3");
    EXPECT_EQ(center_->color(), engine::Color::white());
    EXPECT_TRUE(center_->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    Frames(30);
    // Half of the one second has passed, so half the size is left. The tolerance is a little more
    // than one frame's shrink, 1/60 or about 0.017.
    EXPECT_NEAR(Scale(), 0.5f, 0.02f);
    // Makes 61 frames in all, one more than the full second, so rounding in the summed frame times
    // cannot leave the text up.
    Frames(31);
    EXPECT_FALSE(center_->gameObject().activeSelf());
}

TEST_F(HUDViewTest, ANewTextRestartsAtFullSizeAndZeroTimeHides) {
    hud_->ShowText("Cool", engine::Color(0.1f, 0.5f, 1.0f), 1.0f);
    Frames(40);
    hud_->ShowText("Excellent", engine::Color(1.0f, 0.5f, 0.0f), 1.0f);
    EXPECT_EQ(center_->text(), "Excellent");
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    // By now 80 frames have passed since the first text, whose end was due at 60, but only 40
    // since the second, which has 20 left.
    Frames(40);
    EXPECT_TRUE(center_->gameObject().activeSelf());  // the first text's end does not hide the second
    hud_->ShowText("GO", engine::Color::white(), 0.0f);
    EXPECT_FALSE(center_->gameObject().activeSelf());
}

TEST_F(HUDViewTest, TheShrinkStandsStillWhileTheGameIsFrozen) {
    hud_->ShowText("Nice", engine::Color::white(), 1.0f);
    Frames(15);
    engine_.time().timeScale(0.0f);
    Frames(1);  // shows the size reached with the last unfrozen frame
    const float scale = Scale();
    // With the 15 frames before the freeze this would be past the text's one second if frozen
    // frames counted.
    Frames(60);
    EXPECT_FLOAT_EQ(Scale(), scale);
    EXPECT_TRUE(center_->gameObject().activeSelf());
}

// The race says its words in English; the centre shows them in the player's language.
TEST_F(HUDViewTest, TheCentreTextIsShownInTheChosenLanguage) {
    const std::pair<const char*, const char*> cases[] = {
        {"GO", "МАРШ!"}, {"Excellent", "Отлично"}, {"Cool", "Круто"}, {"Nice", "Неплохо"}, {"3", "3"}};
    // The language belongs to a process-wide instance, so it is set back to English below for the
    // tests that run later.
    Localizator::m_Instance().m_language("Russian");
    for (const auto& [said, shown] : cases) {
        hud_->ShowText(said, engine::Color::white(), 1.0f);
        EXPECT_EQ(center_->text(), shown) << said;
    }
    Localizator::m_Instance().m_language("English");
    hud_->ShowText("GO", engine::Color::white(), 1.0f);
    EXPECT_EQ(center_->text(), "GO");
}

TEST_F(HUDViewTest, TheRaceTimeHasTwoDecimalsAndAPoint) {
    for (const auto& [seconds, text] :
         {std::pair{0.0f, "0.00"}, std::pair{12.345f, "12.35"}, std::pair{9.999f, "10.00"},
          std::pair{61.5f, "61.50"}, std::pair{123.456f, "123.46"}, std::pair{1.0f, "1.00"}}) {
        // The setter writes the text at once, so no frame is stepped. 9.999 shows the carry into
        // the whole seconds: "10.00".
        hud_->m_raceTime(seconds);
        EXPECT_EQ(hud_->_timeText->text(), text);
    }
}

}  // namespace
}  // namespace game
