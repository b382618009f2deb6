/*
 * Checks the easing curves as plain functions, then two components that use them over time. The
 * component tests advance the engine in fixed steps of a tenth of a second, so a number of frames
 * maps straight to a point on the curve. They configure the component, start it, step, and read
 * back its state or the transform it moves. Checks in mid-motion allow a small error, because 0.1
 * added repeatedly is not exact.
 */
#include <gtest/gtest.h>

#include "engine/ui/Ease.h"
#include "engine/ui/OpenCloseAnimation.h"
#include "engine/ui/PositionTween.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine {
namespace {

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

TEST(Eases, CurvesHitTheirKnownValuesAndEveryOneRunsFromZeroToOne) {
    // The last two cases lie outside 0 to 1 and show that t is clamped: unclamped, Linear at 2
    // would give 2. The halves of InOutQuad mirror each other: 2 x 0.25 x 0.25 = 0.125, and 1 -
    // 0.125 = 0.875.
    const EaseCase cases[] = {
        {Ease::Linear, 0.3f, 0.3f},       {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},   {Ease::InOutCubic, 0.5f, 0.5f},     {Ease::InSine, 0.5f, 0.29289f},
        {Ease::OutSine, 0.5f, 0.70711f},  {Ease::InOutSine, 0.5f, 0.5f},      {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},  {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::Linear, 2.0f, 1.0f},
        {Ease::OutQuad, -1.0f, 0.0f},
    };
    for (const EaseCase& c : cases) {
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-4f) << EaseName(c.ease) << " at " << c.t;
    }
    // Visits the enumerators from 0 up to OutBounce, so an ease added after that one is not
    // covered until this bound moves. The round trip through the name also catches two eases
    // sharing one.
    for (int i = 0; i <= static_cast<int>(Ease::OutBounce); ++i) {
        const auto ease = static_cast<Ease>(i);
        EXPECT_NEAR(Evaluate(ease, 0.0f), 0.0f, 1e-5f) << EaseName(ease);
        EXPECT_NEAR(Evaluate(ease, 1.0f), 1.0f, 1e-5f) << EaseName(ease);
        EXPECT_EQ(EaseFromName(EaseName(ease)), ease);
    }
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f) << "back overshoots";
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.0f);
    EXPECT_EQ(EaseFromName("outQuad"), std::nullopt) << "names are exact";
}

class Tweens : public testing::UiFixture {
protected:
    static constexpr float kFrame = 0.1f;
    void StepFor(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine.Step(kFrame);
        }
    }
};

// The warning marker's tween: from 300 above its place down to it, eased, in unscaled time.
TEST_F(Tweens, APositionTweenMovesAUiElementAlongItsEaseAndRunsWhileFrozen) {
    Canvas& canvas = MakeCanvas();
    SceneObject& marker = MakeElement("Warning", canvas, {0, 0}, {50, 50});
    auto& tween = marker.AddComponent<PositionTween>();
    tween.from({100, 300, 0});
    tween.to({100, 0, 0});
    tween.duration(1.0f);
    tween.delay(0.2f);
    tween.ease(Ease::OutQuad);
    int completed = 0;
    tween.m_onComplete.AddListener([&] { ++completed; });
    // With game time stopped, the movement below can only come from unscaled time.
    engine.time().timeScale(0.0f);
    tween.Play();
    auto& rect = *marker.GetComponent<RectTransform>();
    // Play puts the element at its start at once, before a frame is stepped and before the delay
    // runs.
    EXPECT_EQ(rect.anchoredPosition(), Vector2(100, 300));
    StepFor(2);  // the delay
    EXPECT_NEAR(rect.anchoredPosition().y, 300.0f, 1e-3f);
    StepFor(5);  // half way through the motion: OutQuad(0.5) = 0.75
    EXPECT_NEAR(rect.anchoredPosition().y, 300.0f - 0.75f * 300.0f, 0.5f);
    // The motion ends 1.2 s after Play, at frame 12; this goes to frame 13 so that rounding in the
    // summed steps cannot leave it short.
    StepFor(6);
    EXPECT_EQ(rect.anchoredPosition(), Vector2(100, 0));
    EXPECT_FALSE(tween.isPlaying());
    // Further frames after the end must not call the completion listener again.
    StepFor(3);
    EXPECT_EQ(completed, 1);

    // In game time it stands still while the game is frozen.
    tween.useUnscaledTime(false);
    // The time scale is still 0. In unscaled time these five frames would outlast the 0.2 s delay
    // and move the element.
    tween.Play();
    StepFor(5);
    EXPECT_EQ(rect.anchoredPosition(), Vector2(100, 300));
}

TEST_F(Tweens, WithoutARectTheTweenMovesTheLocalPosition) {
    SceneObject& object = scene.CreateObject("Camera");
    auto& tween = object.AddComponent<PositionTween>();
    tween.from({0, 0, 0});
    tween.to({0, 0, 10});
    tween.duration(1.0f);
    tween.ease(Ease::Linear);
    tween.Play();
    // Four frames are 0.4 of the one-second motion, so linear easing gives z = 4. Complete then
    // jumps to the end without another frame.
    StepFor(4);
    EXPECT_NEAR(object.transform().localPosition().z, 4.0f, 1e-3f);
    tween.Complete();
    EXPECT_EQ(object.transform().localPosition(), Vector3(0, 0, 10));
}

TEST_F(Tweens, OpenCloseGrowsHoldsShrinksAndRemovesTheMarker) {
    Canvas& canvas = MakeCanvas();
    SceneObject& marker = MakeElement("Warning", canvas, {0, 0}, {50, 50});
    auto& group = marker.AddComponent<CanvasGroup>();
    auto& animation = marker.AddComponent<OpenCloseAnimation>();
    animation.openDuration = 0.2f;
    animation.holdDuration = 0.3f;
    animation.closeDuration = 0.2f;
    animation.openEase = Ease::Linear;
    animation.closeEase = Ease::Linear;
    animation.afterClose = AfterClose::Destroy;
    int closed = 0;
    animation.m_onClosed.AddListener([&] { ++closed; });
    // The handle tells whether the object still exists. After the last step marker, group and
    // animation refer to a destroyed object and must not be used.
    const Ref<SceneObject> handle(marker);

    // The timeline is 2 frames to open, 3 to hold and 2 to close, so the marker is gone after
    // frame 7.
    animation.OpenClose();
    EXPECT_EQ(marker.transform().localScale(), Vector3::zero());
    StepFor(1);
    EXPECT_NEAR(marker.transform().localScale().x, 0.5f, 1e-4f);
    EXPECT_NEAR(group.alpha(), 0.5f, 1e-4f);
    StepFor(1);
    EXPECT_EQ(animation.state(), OpenCloseAnimation::State::Open);
    EXPECT_EQ(marker.transform().localScale(), Vector3::one());
    StepFor(3);
    EXPECT_EQ(animation.state(), OpenCloseAnimation::State::Closing);
    StepFor(1);
    EXPECT_NEAR(marker.transform().localScale().y, 0.5f, 1e-4f);
    StepFor(1);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(handle) << "destroyed at the end of the frame it closed in";
}

TEST_F(Tweens, OpenStaysOpenUntilClosedAndCanDeactivate) {
    SceneObject& panel = scene.CreateObject("Panel");
    auto& animation = panel.AddComponent<OpenCloseAnimation>();
    animation.afterClose = AfterClose::Deactivate;
    animation.Open();
    // Two seconds pass without a close, since Open starts no hold timer. The durations are the
    // component's defaults here, and the close has to fit in the 0.3 s stepped below.
    StepFor(20);
    EXPECT_EQ(animation.state(), OpenCloseAnimation::State::Open);
    animation.Close();
    StepFor(3);
    EXPECT_EQ(animation.state(), OpenCloseAnimation::State::Closed);
    EXPECT_FALSE(panel.activeSelf());
}

}  // namespace
}  // namespace engine
