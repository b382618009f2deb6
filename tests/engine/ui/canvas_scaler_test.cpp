/*
 * Checks how a canvas's scale factor is chosen and how layout uses it. The first tests call the
 * scale function directly with a scaler, a screen size and a density, covering the three scaling
 * modes and degenerate input. The fixture test then goes through the whole UI: it changes the
 * screen, runs layout and compares the canvas size and an edge-anchored element with the new
 * screen.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/CanvasScaler.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine {
namespace {

struct ScaleCase {
    const char* name;
    Vector2 screen;
    // 0 follows the width ratio and 1 the height ratio; values beyond 1 act as 1.
    float match;
    float expected;
};

// The 1920 x 1080 reference on 16:9, 4:3 and 21:9 screens, matched by width, height and halfway
// (halfway is the geometric mean of the two ratios).
TEST(CanvasScaler, ScalesFromTheReferenceResolutionByWidthHeightOrTheirLogBlend) {
    // For 1024 x 768 the ratios are about 0.533 and 0.711, and halfway is the root of their
    // product, about 0.616. At 3840 x 540 the ratios 2 and 0.5 cancel to 1, where a plain average
    // would give 1.25.
    const ScaleCase cases[] = {
        {"16:9 reference", {1920, 1080}, 0.5f, 1.0f},
        {"16:9 small, width", {1280, 720}, 0.0f, 1280.0f / 1920.0f},
        {"16:9 small, height", {1280, 720}, 1.0f, 720.0f / 1080.0f},
        {"16:9 high-DPI", {3840, 2160}, 0.5f, 2.0f},
        {"4:3 width", {1024, 768}, 0.0f, 1024.0f / 1920.0f},
        {"4:3 height", {1024, 768}, 1.0f, 768.0f / 1080.0f},
        {"4:3 halfway", {1024, 768}, 0.5f, std::sqrt(1024.0f / 1920.0f * 768.0f / 1080.0f)},
        {"21:9 width", {2560, 1080}, 0.0f, 2560.0f / 1920.0f},
        {"21:9 height", {2560, 1080}, 1.0f, 1.0f},
        {"21:9 halfway", {2560, 1080}, 0.5f, std::sqrt(2560.0f / 1920.0f)},
        {"twice as wide, half as high", {3840, 540}, 0.5f, 1.0f},
        {"match beyond 1 is height", {1024, 768}, 3.0f, 768.0f / 1080.0f},
    };
    for (const ScaleCase& c : cases) {
        CanvasScaler scaler;
        scaler.matchWidthOrHeight = c.match;
        // Relies on the scaler's default mode and reference resolution; the density is passed as 0
        // because this mode does not need it.
        EXPECT_NEAR(ScaleFactor(scaler, c.screen, 0.0f), c.expected, 1e-4f) << c.name;
    }
}

TEST(CanvasScaler, OtherModesFollowTheFactorOrTheDensityAndDegenerateInputGivesOne) {
    CanvasScaler pixels;
    pixels.mode = CanvasScaleMode::ConstantPixelSize;
    pixels.scaleFactor = 1.5f;
    EXPECT_FLOAT_EQ(ScaleFactor(pixels, {800, 600}, 300.0f), 1.5f);

    CanvasScaler physical;
    physical.mode = CanvasScaleMode::ConstantPhysicalSize;
    EXPECT_FLOAT_EQ(ScaleFactor(physical, {800, 600}, 192.0f), 2.0f);
    EXPECT_FLOAT_EQ(ScaleFactor(physical, {800, 600}, 0.0f), 1.0f) << "unknown density uses the fallback";

    CanvasScaler screen;
    EXPECT_FLOAT_EQ(ScaleFactor(screen, {0, 0}, 0.0f), 1.0f);
    // A zero reference width has no usable ratio, so the factor falls back to 1.
    screen.referenceResolution = {0, 1080};
    EXPECT_FLOAT_EQ(ScaleFactor(screen, {1920, 1080}, 0.0f), 1.0f);
}

// A suite of its own, because GoogleTest does not allow TEST and TEST_F to share a suite name.
class CanvasLayout : public testing::UiFixture {};

// An element pinned to the right edge stays on it, and the canvas's size in canvas units follows
// the aspect: 4:3 matched by height is 1440 x 1080, 21:9 is 2560 x 1080.
TEST_F(CanvasLayout, CanvasSizeFollowsTheAspectAndEdgeAnchorsHold) {
    Canvas& canvas = MakeCanvas();
    canvas.scaler().matchWidthOrHeight = 1.0f;
    SceneObject& badge = MakeElement("Badge", canvas, {-20.0f, 0.0f}, {100.0f, 50.0f});
    auto& rect = *badge.GetComponent<RectTransform>();
    // With both anchors and the pivot at the right middle, the position of -20 places the badge's
    // right edge 20 units inside the canvas edge.
    rect.SetAnchors({1.0f, 0.5f}, {1.0f, 0.5f});
    rect.pivot({1.0f, 0.5f});

    struct Screen {
        Vector2 pixels;
        Vector2 canvasSize;
    };
    for (const Screen& s : {Screen{{1920, 1080}, {1920, 1080}}, Screen{{1024, 768}, {1440, 1080}},
                            Screen{{2560, 1080}, {2560, 1080}}, Screen{{3840, 2160}, {1920, 1080}}}) {
        ui.SetScreen(s.pixels);
        // Sizes and rectangles are read only after layout has run for the new screen.
        ui.Layout();
        EXPECT_NEAR(canvas.size().x, s.canvasSize.x, 0.01f);
        EXPECT_NEAR(canvas.size().y, s.canvasSize.y, 0.01f);
        const Rect onScreen(
            rect.canvasRect().x * canvas.scaleFactor(), rect.canvasRect().y * canvas.scaleFactor(),
            rect.canvasRect().width * canvas.scaleFactor(), rect.canvasRect().height * canvas.scaleFactor());
        // The margin scales with the canvas: at 1024 x 768 the factor is about 0.711, so 20 units
        // become about 14.2 pixels.
        EXPECT_NEAR(onScreen.xMax(), s.pixels.x - 20.0f * canvas.scaleFactor(), 0.01f);
        EXPECT_NEAR(onScreen.center().y, s.pixels.y / 2.0f, 0.01f);
    }
}

}  // namespace
}  // namespace engine
