/*
 * Drives buttons and sliders with synthetic pointers and checks their state, their messages and
 * what the draw list shows. Pointer batches go through the UI system to the widgets, and the
 * resulting tint or fill is read back from a newly built draw list. Steps within a test build on
 * each other, since press, hover and drag state carries over from one batch to the next.
 */
#include <gtest/gtest.h>

#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine {
namespace {

class Widgets : public testing::UiFixture {
protected:
    Canvas& canvas = MakeCanvas();
    void Frame(std::initializer_list<Pointer> pointers) {
        ui.ProcessPointers(std::vector<Pointer>(pointers));
    }
    // The colour the renderer is told to draw the first item in.
    Color DrawnColor() { return ui.BuildDrawList().items()[0].color; }
};

TEST_F(Widgets, AButtonTintsItsImageForEachStateAndClicksOnlyWhenInteractable) {
    Image& image = MakeImage("Start", canvas, {0, 0}, {200, 100}, Color(1.0f, 0.5f, 0.0f, 1.0f));
    auto& button = image.gameObject().AddComponent<Button>();
    ColorBlock tints;
    tints.normal = Color::white();
    tints.highlighted = Color(0.9f, 0.9f, 0.9f, 1.0f);
    tints.pressed = Color(0.5f, 0.5f, 0.5f, 1.0f);
    tints.disabled = Color(0.5f, 0.5f, 0.5f, 0.5f);
    button.colors(tints);
    int clicks = 0;
    button.m_onClick.AddListener([&] { ++clicks; });
    const Vector2 on = Screen({0, 0});

    struct Step {
        const char* name;
        Pointer pointer;
        Color drawn;
        SelectionState state;
    };
    // The drawn colour is the image's colour times the state's tint, so green 0.5 under the 0.9
    // highlight gives 0.45. The order matters: "release" has no Ended phase, and a mouse Hover
    // after Began over the same button is what completes the click.
    const Step steps[] = {
        {"hover",
         {kMousePointerId, on, PointerPhase::Hover},
         {0.9f, 0.45f, 0.0f, 1.0f},
         SelectionState::Highlighted},
        {"press",
         {kMousePointerId, on, PointerPhase::Began},
         {0.5f, 0.25f, 0.0f, 1.0f},
         SelectionState::Pressed},
        {"release",
         {kMousePointerId, on, PointerPhase::Hover},
         {0.9f, 0.45f, 0.0f, 1.0f},
         SelectionState::Highlighted},
        {"away",
         {kMousePointerId, Screen({500, 0}), PointerPhase::Hover},
         {1.0f, 0.5f, 0.0f, 1.0f},
         SelectionState::Normal},
    };
    for (const Step& step : steps) {
        Frame({step.pointer});
        EXPECT_EQ(button.currentState(), step.state) << step.name;
        EXPECT_TRUE(Approximately(DrawnColor(), step.drawn)) << step.name << ": " << DrawnColor();
    }
    EXPECT_EQ(image.color(), Color(1.0f, 0.5f, 0.0f, 1.0f)) << "the designer's colour is kept";
    EXPECT_EQ(clicks, 1);

    button.interactable(false);
    // The disabled tint scales alpha too: (1, 0.5, 0, 1) times (0.5, 0.5, 0.5, 0.5) is (0.5, 0.25,
    // 0, 0.5).
    EXPECT_TRUE(Approximately(DrawnColor(), {0.5f, 0.25f, 0.0f, 0.5f}));
    Frame({{0, on, PointerPhase::Began}});
    Frame({{0, on, PointerPhase::Ended}});
    EXPECT_FALSE(button.Click());
    EXPECT_EQ(clicks, 1) << "a disabled button says nothing";

    button.interactable(true);
    auto& group = canvas.gameObject().AddComponent<CanvasGroup>();
    // The button's own interactable flag stays true, so turning the group back on is enough to
    // revive it.
    group.interactable(false);
    EXPECT_EQ(button.currentState(), SelectionState::Disabled) << "a group above makes it inert";
    EXPECT_TRUE(Approximately(DrawnColor(), {0.5f, 0.25f, 0.0f, 0.5f})) << "picked up by the next layout";
    group.interactable(true);
    EXPECT_TRUE(button.Click());
    EXPECT_EQ(clicks, 2);
}

TEST_F(Widgets, ASliderKeepsItsValueInRangeAndItsFillCoversIt) {
    // Centred on the screen, the bar spans x 760 to 1160 and y 520 to 560; the fill rectangles
    // below follow from that.
    SceneObject& bar = MakeElement("Progress", canvas, {0, 0}, {400, 40});
    auto& slider = bar.AddComponent<Slider>();
    SceneObject& area = MakeElement("FillArea", *bar.GetComponent<RectTransform>(), {0, 0}, {0, 0});
    // Anchors at opposite corners with a zero size delta stretch the area over the whole bar.
    area.GetComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
    SceneObject& fill = MakeElement("Fill", *area.GetComponent<RectTransform>(), {0, 0}, {0, 0});
    fill.AddComponent<Image>(Color::green());
    slider.fillRect(fill.GetComponent<RectTransform>());
    std::vector<float> changes;
    slider.m_onValueChanged.AddListener([&](float v) { changes.push_back(v); });

    slider.value(0.25f);
    // A quarter of the 400 wide bar is 100, measured from its left edge.
    EXPECT_EQ(ui.BuildDrawList().items()[0].rect, Rect(760, 520, 100, 40));
    slider.value(7.0f);
    // The value is clamped before listeners hear of it, so the recorded change is 1, not 7.
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
    EXPECT_EQ(ui.BuildDrawList().items()[0].rect, Rect(760, 520, 400, 40));
    slider.value(1.0f);
    slider.SetValueWithoutNotify(0.0f);
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 1.0f})) << "no message for no change or without notify";
    // Reading the first item relies on an empty fill still being listed, with zero width.
    EXPECT_FLOAT_EQ(ui.BuildDrawList().items()[0].rect.width, 0.0f);

    slider.direction(SliderDirection::RightToLeft);
    slider.SetValueWithoutNotify(0.5f);
    // Right to left, half the bar is its right half, from 960 to 1160. The silent setter still
    // moves the fill.
    EXPECT_EQ(ui.BuildDrawList().items()[0].rect, Rect(960, 520, 200, 40));
}

TEST_F(Widgets, AnInteractableSliderFollowsThePointerAndAReadOnlyOneDoesNot) {
    SceneObject& bar = MakeElement("Volume", canvas, {0, 0}, {400, 40});
    bar.AddComponent<Image>(Color::gray());
    auto& slider = bar.AddComponent<Slider>();
    // The press itself sets the value: the bar runs from -200 to 200 around the centre, so -100 is
    // (−100 + 200) / 400 = 0.25.
    Frame({{0, Screen({-100, 0}), PointerPhase::Began}});
    EXPECT_FLOAT_EQ(slider.value(), 0.25f);
    Frame({{0, Screen({100, 0}), PointerPhase::Moved}});
    EXPECT_FLOAT_EQ(slider.value(), 0.75f);
    Frame({{0, Screen({900, 0}), PointerPhase::Moved}});
    EXPECT_FLOAT_EQ(slider.value(), 1.0f) << "dragging past the end stops at the end";
    // Ends the first drag, so the next press is a separate gesture by another pointer.
    Frame({{0, Screen({900, 0}), PointerPhase::Ended}});

    slider.interactable(false);
    // A slider that followed this press at the left end would drop to 0.
    Frame({{1, Screen({-200, 0}), PointerPhase::Began}});
    EXPECT_FLOAT_EQ(slider.value(), 1.0f);
}

}  // namespace
}  // namespace engine
