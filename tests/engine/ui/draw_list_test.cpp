/*
 * Checks the draw list that the UI system builds from registered canvases: the order of canvases
 * and elements, how sliced and filled images are cut into rectangles and texture coordinates, and
 * how effects and group alpha reach the items. Most tests build elements, request a list and
 * compare its items, then change a component and request a new list. Others cover a canvas placed
 * in the world and one that registers through the dependency container.
 */
#include <gtest/gtest.h>

#include "engine/di/Container.h"
#include "engine/ui/GraphicEffect.h"
#include "tests/engine/ui/UiFixture.h"

namespace engine {
namespace {

class DrawLists : public testing::UiFixture {};

TEST_F(DrawLists, CanvasesInSortingOrderAndElementsInHierarchyOrder) {
    // The canvas drawn last is created first, so creation order alone could not give the expected
    // result.
    Canvas& top = MakeCanvas("Top", 5);
    Canvas& bottom = MakeCanvas("Bottom", -1);
    Image& panel = MakeImage("Panel", top, {0, 0}, {100, 100}, Color::red());
    MakeImage("OnPanel", panel, {0, 0}, {10, 10}, Color::green());
    MakeImage("Sibling", top, {0, 0}, {50, 50}, Color::blue());
    MakeImage("Background", bottom, {0, 0}, {1920, 1080}, Color::gray());
    MakeImage("Hidden", top, {0, 0}, {10, 10}, Color::clear());

    const DrawList& list = ui.BuildDrawList();
    ASSERT_EQ(list.canvases().size(), 2u);
    EXPECT_EQ(list.canvases()[0].canvas, &bottom);
    EXPECT_EQ(list.canvases()[1].canvas, &top);
    EXPECT_EQ(list.canvases()[0].size, Vector2(1920, 1080));
    ASSERT_EQ(list.canvases()[1].items.size(), 3u) << "a fully transparent image draws nothing";
    EXPECT_EQ(list.canvases()[1].items[0].color, Color::red());
    EXPECT_EQ(list.canvases()[1].items[1].color, Color::green()) << "a child right after its parent";
    EXPECT_EQ(list.canvases()[1].items[2].color, Color::blue());
    // The flat item list spans both canvases: three from the top one and the background.
    EXPECT_EQ(list.items().size(), 4u);
}

TEST_F(DrawLists, SlicedImagesKeepTheirBordersAndFilledImagesShowTheirPart) {
    Canvas& canvas = MakeCanvas();
    Image& panel = MakeImage("Panel", canvas, {0, 0}, {200, 100});
    Sprite sprite;
    sprite.id = 3;
    sprite.imageSize = {64, 32};
    sprite.rect = {0, 0, 64, 32};
    sprite.border = {16, 8, 16, 8};  // left, top, right, bottom
    panel.sprite(sprite);
    panel.type(ImageType::Sliced);

    const DrawList& list = ui.BuildDrawList();
    // Slicing yields a 3 x 3 grid in which index 0 is the lower-left piece, 4 the centre and 8 the
    // upper-right.
    ASSERT_EQ(list.items().size(), 9u);
    // Lower-left corner: 16 x 8 canvas units, the image's bottom-left texels (v counts down).
    EXPECT_EQ(list.items()[0].rect, Rect(860, 490, 16, 8));
    // The 16 pixel border of a 64 wide image ends at u = 0.25, and the bottom 8 of 32 rows run
    // from v = 24/32 to 1.
    EXPECT_EQ(list.items()[0].uv, Rect::MinMaxRect(0, 24.0f / 32.0f, 0.25f, 1.0f));
    // Centre: stretched over the rest.
    EXPECT_EQ(list.items()[4].rect, Rect(876, 498, 168, 84));
    // The centre takes what the borders leave: 200 - 32 = 168 by 100 - 16 = 84 units, showing the
    // middle half of the image both ways.
    EXPECT_EQ(list.items()[4].uv, Rect::MinMaxRect(0.25f, 0.25f, 0.75f, 0.75f));
    // Upper-right corner.
    EXPECT_EQ(list.items()[8].rect, Rect(1044, 582, 16, 8));
    EXPECT_EQ(list.items()[8].uv, Rect::MinMaxRect(0.75f, 0, 1.0f, 0.25f));
    for (const DrawItem& item : list.items()) {
        EXPECT_EQ(item.sprite, 3);
    }

    panel.type(ImageType::Filled);
    panel.fillAmount(0.25f);
    const DrawItem& filled = ui.BuildDrawList().items()[0];
    // A quarter of the 200 wide panel is 50, kept at the left edge, and the texture is cut by the
    // same share rather than squeezed.
    EXPECT_EQ(filled.rect, Rect(860, 490, 50, 100));
    EXPECT_EQ(filled.uv, Rect(0, 0, 0.25f, 1.0f));
    panel.fillMethod(FillMethod::Vertical);
    panel.fillOrigin(FillOrigin::End);
    const DrawItem& fromTop = ui.BuildDrawList().items()[0];
    // Filling from the top keeps the upper 25 of 100 units, so the rectangle starts at 490 + 75 =
    // 565.
    EXPECT_EQ(fromTop.rect, Rect(860, 565, 200, 25));
    EXPECT_EQ(fromTop.uv, Rect(0, 0, 1.0f, 0.25f)) << "the top of the rect shows the image's top rows";
    panel.fillAmount(0.0f);
    // An amount of zero yields no item at all, not an empty rectangle.
    EXPECT_TRUE(ui.BuildDrawList().items().empty());
}

TEST_F(DrawLists, GrayscaleEffectsAndGroupAlphaReachTheItems) {
    Canvas& canvas = MakeCanvas();
    Image& icon = MakeImage("Icon", canvas, {0, 0}, {100, 100}, Color::red());
    auto& label = MakeElement("Label", icon, {0, 0}, {100, 40}).AddComponent<Text>("BUY");
    auto& iconEffect = icon.gameObject().AddComponent<GraphicEffect>(EffectMode::Grayscale);
    auto& labelEffect = label.gameObject().AddComponent<GraphicEffect>(EffectMode::Grayscale, 0.5f);
    // The group sits on the icon's object, and the label is a child of it, so both are halved.
    icon.gameObject().AddComponent<CanvasGroup>().alpha(0.5f);

    const DrawList& grey = ui.BuildDrawList();
    ASSERT_EQ(grey.items().size(), 2u);
    EXPECT_FLOAT_EQ(grey.items()[0].grayscale, 1.0f);
    EXPECT_FLOAT_EQ(grey.items()[1].grayscale, 0.5f);
    EXPECT_FLOAT_EQ(grey.items()[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(grey.items()[1].color.a, 0.5f) << "the group's alpha reaches the children";

    // Grayscale is switched off in two ways, by disabling the component and by setting its mode to
    // None; both must give 0.
    iconEffect.enabled(false);
    labelEffect.effectMode(EffectMode::None);
    const DrawList& plain = ui.BuildDrawList();
    EXPECT_FLOAT_EQ(plain.items()[0].grayscale, 0.0f);
    EXPECT_FLOAT_EQ(plain.items()[1].grayscale, 0.0f);
}

TEST_F(DrawLists, AWorldCanvasDrawsInCanvasUnitsPlacedByItsTransform) {
    SceneObject& object = scene.CreateObject("LevelPanel");
    auto& rect = object.AddComponent<RectTransform>();
    // A world canvas takes its size from its own rectangle, not from the screen.
    rect.sizeDelta({200, 100});
    auto& canvas = object.AddComponent<Canvas>();
    canvas.renderMode(CanvasRenderMode::WorldSpace);
    canvas.worldPixelsPerUnit(2.0f);
    ui.Register(canvas);
    object.transform().localPosition({0, 2, 5});
    object.transform().localScale({0.01f, 0.01f, 0.01f});
    MakeImage("Back", canvas, {0, 0}, {200, 100});
    MakeElement("Level", canvas, {0, 0}, {200, 100}).AddComponent<Text>("12").fontSize(40);

    const DrawList& list = ui.BuildDrawList();
    ASSERT_EQ(list.canvases().size(), 1u);
    const CanvasDrawList& drawn = list.canvases()[0];
    EXPECT_EQ(drawn.mode, CanvasRenderMode::WorldSpace);
    EXPECT_EQ(drawn.size, Vector2(200, 100));
    EXPECT_EQ(drawn.items[0].rect, Rect(0, 0, 200, 100));
    // Draw coordinates start at the canvas's lower-left corner. At scale 0.01 the 200 x 100 canvas
    // is 2 x 1 in the world, so from the centre (0, 2, 5) that corner is (-1, 1.5, 5).
    const Vector3 corner = drawn.drawToWorld.MultiplyPoint3x4({0, 0, 0});
    EXPECT_TRUE(Approximately(corner, Vector3(-1.0f, 1.5f, 5.0f))) << corner;
    // Font size 40 at 2 pixels per unit gives 80 pixels, and 0.5 units per pixel brings the glyphs
    // back to their size on the canvas.
    EXPECT_EQ(drawn.items[1].pixelSize, 80) << "rasterised at the canvas's pixels per unit";
    EXPECT_FLOAT_EQ(drawn.items[1].unitsPerPixel, 0.5f);
    EXPECT_EQ(ui.Raycast({960, 540}), nullptr) << "world canvases are not hit without a camera";
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A canvas in a template or scene built through the container joins the container's UI.
TEST(CanvasRegistration, AnInjectedCanvasRegistersItselfAndADestroyedOneLeaves) {
    Engine engine;
    Scene& scene = engine.CreateScene("Menu");
    FixedAdvanceTextMeasurer measurer;
    UiSystem ui(measurer);
    di::Container container;
    // Binds the existing UI system itself, so the canvas must end up holding a pointer to this
    // very object.
    container.Bind<UiSystem>().FromInstance(ui);
    SceneObject& object = scene.CreateObject("Canvas");
    // Adding the component through the container is what registers the canvas; the test makes no
    // Register call of its own.
    auto& canvas = container.AddComponent<Canvas>(object);
    EXPECT_EQ(canvas.system(), &ui);
    object.AddComponent<RectTransform>();
    SceneObject& child = scene.CreateObject("Panel", &object.transform());
    child.AddComponent<RectTransform>();
    child.AddComponent<Image>();
    // The child image can be listed only if its canvas has joined the UI.
    EXPECT_EQ(ui.BuildDrawList().items().size(), 1u);
    Destroy(object);
    // One engine step runs after Destroy, and the canvas must have left the UI by the end of it.
    engine.Step(1.0f / 60.0f);
    EXPECT_TRUE(ui.BuildDrawList().items().empty());
}

}  // namespace
}  // namespace engine
