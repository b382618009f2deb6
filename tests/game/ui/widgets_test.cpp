/*
 * Checks how text and buttons turn grey and back, and what an upgrade level costs. The fixture
 * gives its tests an engine with one scene, in which they build small object trees. They then flip
 * a greying component through enabled() and read colours and flags at once, without stepping a
 * frame, so the switch has to act immediately. The luminance and cost checks call static functions
 * and need no scene.
 */
#include <gtest/gtest.h>

#include "engine/scene/Engine.h"
#include "engine/ui/GraphicEffect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/ui/GrayscaleButton.h"
#include "game/ui/TextGrayscaler.h"
#include "game/ui/UpgradeButtonsView.h"

namespace game {
namespace {

TEST(TextGrayscaler, GreyIsTheLuminanceWithTheAlphaKept) {
    const engine::Color red = TextGrayscaler::GetGrayscaledColor({1.0f, 0.0f, 0.0f, 1.0f});
    // Pure red leaves only red's weight in the luminance sum, 0.299 * 1, and that one number fills
    // all three channels.
    EXPECT_FLOAT_EQ(red.r, 0.299f);
    EXPECT_FLOAT_EQ(red.g, 0.299f);
    EXPECT_FLOAT_EQ(red.b, 0.299f);
    EXPECT_FLOAT_EQ(red.a, 1.0f);
    const engine::Color white = TextGrayscaler::GetGrayscaledColor({1.0f, 1.0f, 1.0f, 0.5f});
    EXPECT_NEAR(white.r, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(white.a, 0.5f);
}

class WidgetsTest : public ::testing::Test {
protected:
    engine::Engine engine_;
    // Initialised from engine_, so it must stay declared after it.
    engine::Scene& scene_ = engine_.CreateScene("Widgets");
};

TEST_F(WidgetsTest, ATextAlwaysGetsItsOwnColourBack) {
    const engine::Color own{0.2f, 0.6f, 1.0f, 0.8f};
    engine::SceneObject& object = scene_.CreateObject("Label");
    auto& text = object.AddComponent<engine::Text>("Level 2");
    text.color(own);
    auto& grey = object.AddComponent<TextGrayscaler>();
    EXPECT_EQ(text.color(), TextGrayscaler::GetGrayscaledColor(own));  // enabled: grey
    // Repeating the switch would reveal a grey saved as the text's own colour, since the next
    // round would restore that grey.
    for (int i = 0; i < 5; ++i) {
        grey.enabled(false);
        EXPECT_EQ(text.color(), own);
        grey.enabled(true);
        EXPECT_EQ(text.color(), TextGrayscaler::GetGrayscaledColor(own));
    }
    grey.enabled(false);
    EXPECT_EQ(grey.m_textColor, own);
}

TEST_F(WidgetsTest, AGrayscaleButtonIsGreyAndInertWhileItIsOff) {
    engine::SceneObject& buttonObject = scene_.CreateObject("Button");
    auto& button = buttonObject.AddComponent<engine::Button>();
    auto& greyEffect = buttonObject.AddComponent<engine::GraphicEffect>(engine::EffectMode::Grayscale);
    auto& otherEffect = buttonObject.AddComponent<engine::GraphicEffect>(engine::EffectMode::None);
    engine::SceneObject& label = scene_.CreateObject("Label", &buttonObject.transform());
    label.AddComponent<engine::Text>("Buy");
    auto& labelGrey = label.AddComponent<TextGrayscaler>();
    label.SetActive(false);  // inactive children are switched too
    auto& component = buttonObject.AddComponent<GrayscaleButton>();
    // Adding the enabled component is enough to reach the coloured state; no enabled(true) call
    // comes first.
    EXPECT_TRUE(button.interactable());
    EXPECT_FALSE(greyEffect.enabled());
    EXPECT_FALSE(labelGrey.enabled());

    component.enabled(false);
    EXPECT_FALSE(button.interactable());
    EXPECT_TRUE(greyEffect.enabled());
    EXPECT_TRUE(otherEffect.enabled());  // effects in other modes are left alone
    EXPECT_TRUE(labelGrey.enabled());

    component.enabled(true);
    EXPECT_TRUE(button.interactable());
    EXPECT_FALSE(greyEffect.enabled());
    EXPECT_FALSE(labelGrey.enabled());
}

TEST(UpgradeButtonsView, ALevelCostsTheBaseTimesTheLevelItBrings) {
    EXPECT_EQ(UpgradeButtonsView::Cost(300, 0), 300);
    EXPECT_EQ(UpgradeButtonsView::Cost(300, 2), 900);
    // 200 * (49 + 1) = 10000.
    EXPECT_EQ(UpgradeButtonsView::Cost(200, 49), 10000);
    EXPECT_EQ(UpgradeButtonsView::Cost(300, 1000), 300300);  // no upper limit on the levels
    // 300 * 2000000001 does not fit an int, so the cost stays at the largest int instead of
    // wrapping negative.
    EXPECT_EQ(UpgradeButtonsView::Cost(300, 2000000000), 2147483647);
}

}  // namespace
}  // namespace game
