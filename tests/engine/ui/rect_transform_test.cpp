/*
 * Checks where a RectTransform ends up, first on its own against a given parent rect and then
 * inside a canvas. The placement tests call ComputeLocalRect directly and need no layout pass. The
 * nested tests change the tree and call Layout or BuildDrawList before they read canvas rects,
 * because those are results of that pass.
 */
#include <gtest/gtest.h>

#include "engine/ui/RectTransform.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine {
namespace {

struct PlacementCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, position, size;
    // Written as x, y, width, height, with y growing upwards from the lower-left corner.
    Rect expected;  // in a parent rect of (0, 0, 1000, 500)
};

// The size is the anchor span plus sizeDelta, and the pivot is placed at its share of that span
// plus the position. For "centred, moved" the pivot lands at (500 + 10, 250 - 20) = (510, 230),
// and half the size off that gives (460, 205).
TEST(RectTransformPlacement, AnchorsPivotsAndOffsetsPlaceTheRectInItsParent) {
    const PlacementCase cases[] = {
        {"centred point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {450, 225, 100, 50}},
        {"centred, moved",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, -20},
         {100, 50},
         {460, 205, 100, 50}},
        {"lower-left corner, pivot there", {0, 0}, {0, 0}, {0, 0}, {20, 30}, {100, 50}, {20, 30, 100, 50}},
        {"upper-right corner, pivot there",
         {1, 1},
         {1, 1},
         {1, 1},
         {-20, -30},
         {100, 50},
         {880, 420, 100, 50}},
        {"upper-right corner, centre pivot",
         {1, 1},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {950, 475, 100, 50}},
        {"stretch all, inset 10", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10, 980, 480}},
        {"stretch width, bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80}, {0, 0, 1000, 80}},
        {"stretch height, pivot right", {1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {200, 0}, {800, 0, 200, 500}},
        {"anchors a quarter box",
         {0.25f, 0.25f},
         {0.75f, 0.75f},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {250, 125, 500, 250}},
    };
    const Rect parent(0, 0, 1000, 500);
    for (const PlacementCase& c : cases) {
        // A fresh engine for each case, so no value set by one carries over to the next.
        Engine engine;
        auto& rect = engine.CreateScene("S").CreateObject("E").AddComponent<RectTransform>();
        rect.SetAnchors(c.anchorMin, c.anchorMax);
        rect.pivot(c.pivot);
        rect.anchoredPosition(c.position);
        rect.sizeDelta(c.size);
        EXPECT_EQ(rect.ComputeLocalRect(parent), c.expected) << c.name;
    }
}

TEST(RectTransformPlacement, OffsetsDescribeTheSamePlacementAsPositionAndSize) {
    Engine engine;
    auto& rect = engine.CreateScene("S").CreateObject("E").AddComponent<RectTransform>();
    rect.SetAnchors({0, 0}, {1, 1});
    // An uneven pivot shows whether the offsets depend on it; with the centre, a mix-up of the two
    // sides could cancel out.
    rect.pivot({0.3f, 0.6f});
    rect.offsetMin({10, 20});
    rect.offsetMax({-30, -40});
    // The edges are 0 + 10, 0 + 20, 1000 - 30 and 500 - 40.
    EXPECT_EQ(rect.ComputeLocalRect({0, 0, 1000, 500}), Rect::MinMaxRect(10, 20, 970, 460));
    EXPECT_NEAR(rect.offsetMin().x, 10.0f, 1e-4f);
    EXPECT_NEAR(rect.offsetMin().y, 20.0f, 1e-4f);
    EXPECT_NEAR(rect.offsetMax().x, -30.0f, 1e-4f);
    EXPECT_NEAR(rect.offsetMax().y, -40.0f, 1e-4f);
}

class NestedRects : public testing::UiFixture {};

// Children are laid out in their parent's rect; a parent's scale shrinks it and its children
// around its pivot.
TEST_F(NestedRects, ChildrenFollowTheirParentAndItsScaleAroundThePivot) {
    Canvas& canvas = MakeCanvas();
    SceneObject& panel = MakeElement("Panel", canvas, {0, 0}, {400, 200});
    SceneObject& corner = MakeElement("Corner", *panel.GetComponent<RectTransform>(), {0, 0}, {40, 20});
    auto& cornerRect = *corner.GetComponent<RectTransform>();
    // Anchors and pivot are both at the upper right, so the corner sits flush with the panel's
    // own, at (1160, 640).
    cornerRect.SetAnchors({1, 1}, {1, 1});
    cornerRect.pivot({1, 1});

    ui.Layout();
    EXPECT_EQ(panel.GetComponent<RectTransform>()->canvasRect(), Rect(760, 440, 400, 200));
    EXPECT_EQ(cornerRect.canvasRect(), Rect(1120, 620, 40, 20));

    panel.transform().localScale({0.5f, 0.5f, 1.0f});
    ui.Layout();
    EXPECT_EQ(panel.GetComponent<RectTransform>()->canvasRect(), Rect(860, 490, 200, 100));
    // Distances from the panel's pivot at (960, 540) are halved: 1120 becomes 960 + 80 = 1040, and
    // 620 becomes 540 + 40 = 580.
    EXPECT_EQ(cornerRect.canvasRect(), Rect(1040, 580, 20, 10));
    EXPECT_EQ(cornerRect.localRect(), Rect(1120, 620, 40, 20)) << "the local rect is before the scales";

    // The anchored position that puts the corner's pivot under a point, as a copy under a finger.
    const Vector2 at = cornerRect.AnchoredPositionForPivotAt({1000, 560});
    cornerRect.anchoredPosition(at);
    ui.Layout();
    EXPECT_NEAR(cornerRect.canvasRect().xMax(), 1000.0f, 1e-3f);
    EXPECT_NEAR(cornerRect.canvasRect().yMax(), 560.0f, 1e-3f);
}

TEST_F(NestedRects, InactiveSubtreesAreNotLaidOutOrDrawn) {
    Canvas& canvas = MakeCanvas();
    Image& shown = MakeImage("Shown", canvas, {0, 0}, {10, 10});
    Image& hidden = MakeImage("Hidden", canvas, {0, 0}, {10, 10});
    // This child is active itself; it must drop out because its parent is not.
    MakeImage("HiddenChild", hidden, {0, 0}, {10, 10});
    hidden.gameObject().SetActive(false);
    const DrawList& list = ui.BuildDrawList();
    ASSERT_EQ(list.items().size(), 1u);
    EXPECT_EQ(list.items()[0].rect, shown.rectTransform()->canvasRect());
}

}  // namespace
}  // namespace engine
