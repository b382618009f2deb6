// The UI's draw list on the OpenGL ES renderer: panels, 9-sliced sprites, buttons and texts land on
// the pixels the layout gives them.
#include "engine/log/Log.h"
#include "engine/scene/LayerMask.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicEffect.h"
#include "engine/ui/Text.h"
#include "tests/engine/backend/gles/UiPictureFixture.h"

namespace engine::testing {
namespace {

// A 32 × 32 frame: an 8-pixel yellow border around a green middle.
Bitmap FramePicture() {
    Bitmap image(32, 32, Color(1.0f, 0.8f, 0.0f, 1.0f));
    for (int y = 8; y < 24; ++y) {
        for (int x = 8; x < 24; ++x) {
            image.SetPixel(x, y, Color(0.0f, 0.6f, 0.0f, 1.0f));
        }
    }
    return image;
}

constexpr const char* kMenu = R"({
  "canvas": {"name": "Menu", "scaleMode": "constantPixelSize"},
  "elements": [
    {"name": "Panel", "type": "image", "anchor": [0, 0], "pivot": [0, 0], "position": [20, 20], "size": [200, 120],
     "color": "#3366CC"},
    {"name": "Frame", "type": "image", "anchor": [0, 0], "pivot": [0, 0], "position": [240, 20], "size": [220, 120],
     "sprite": {"path": "UI/Frame", "border": [8, 8, 8, 8]}, "imageType": "sliced"},
    {"name": "Start", "type": "button", "anchor": [0, 0], "pivot": [0, 0], "position": [20, 160], "size": [200, 90],
     "color": "#FF0000", "colors": {"normal": "#FFFFFF"},
     "children": [{"name": "Label", "type": "text", "anchorMin": [0, 0.5], "anchorMax": [1, 1], "text": "Старт",
                   "fontSize": 24, "color": "#FFFFFF", "alignment": "middleCenter"}]},
    {"name": "Title", "type": "text", "anchor": [0, 0], "pivot": [0, 0], "position": [240, 170], "size": [180, 60],
     "text": "Гонка Race Гонка Race", "fontSize": 32, "color": "#FFFFFF", "alignment": "middleLeft", "clip": true}
  ]})";

TEST_F(UiPictureTest, PanelSlicedSpriteButtonAndTextDrawWhereTheLayoutPutsThem) {
    WriteSprite("UI/Frame", FramePicture());
    const LoadedLayout menu = Load(kMenu);
    const Bitmap image = DrawScreen();
    Save(image, "ui_menu");

    // The panel: its colour inside, the black screen just outside.
    EXPECT_TRUE(UiPixelIs(image, 120, 80, Color(0.2f, 0.4f, 0.8f)));
    EXPECT_TRUE(UiPixelIs(image, 21, 21, Color(0.2f, 0.4f, 0.8f)));
    EXPECT_TRUE(UiPixelIs(image, 18, 80, Color::black()));
    EXPECT_TRUE(UiPixelIs(image, 120, 141, Color::black()));

    // The frame keeps its 8-pixel border at any size (stretched, it would be 55 pixels wide).
    const Color yellow(1.0f, 0.8f, 0.0f), green(0.0f, 0.6f, 0.0f);
    EXPECT_TRUE(UiPixelIs(image, 243, 80, yellow));
    EXPECT_TRUE(UiPixelIs(image, 456, 80, yellow));
    EXPECT_TRUE(UiPixelIs(image, 350, 23, yellow));
    EXPECT_TRUE(UiPixelIs(image, 350, 136, yellow));
    EXPECT_TRUE(UiPixelIs(image, 242, 22, yellow)) << "a corner";
    EXPECT_TRUE(UiPixelIs(image, 252, 80, green));
    EXPECT_TRUE(UiPixelIs(image, 448, 80, green));
    EXPECT_TRUE(UiPixelIs(image, 350, 32, green));

    // The button is red below its label, and the label's white letters sit in its upper half.
    EXPECT_TRUE(UiPixelIs(image, 120, 175, Color::red()));
    EXPECT_TRUE(UiPixelIs(image, 30, 240, Color::red()));
    EXPECT_GT(Ink(image, 20, 205, 220, 250), 150) << "Старт";

    // The title: Cyrillic and Latin letters in its rect, cut at its right edge, nothing outside it.
    const Text& title = *menu.Find<Text>("Title");
    const float gonka = fonts.Width("Гонка ", nullptr, 32);
    const float race = fonts.Width("Race", nullptr, 32);
    EXPECT_TRUE(title.overflowing());
    EXPECT_GT(Ink(image, 240, 170, 240 + static_cast<int>(gonka), 230), 150) << "Гонка";
    EXPECT_GT(Ink(image, 240 + static_cast<int>(gonka), 170, 240 + static_cast<int>(gonka + race), 230), 150)
        << "Race";
    EXPECT_GT(Ink(image, 410, 170, 420, 230), 20) << "letters reach the clip edge";
    EXPECT_EQ(Ink(image, 420, 145, kWidth, kHeight), 0) << "nothing right of the clip rect";
    EXPECT_EQ(Ink(image, 230, 145, 240, kHeight), 0);
    EXPECT_EQ(Ink(image, 240, 230, 420, kHeight), 0);
}

// Grey is luminance, 0.299 r + 0.587 g + 0.114 b, blended in by the effect's factor.
TEST_F(UiPictureTest, AGrayscaleEffectTurnsAButtonGrey) {
    const LoadedLayout buttons = Load(R"({
      "canvas": {"name": "Buttons", "scaleMode": "constantPixelSize"},
      "elements": [
        {"name": "Red", "type": "button", "anchor": [0, 0], "pivot": [0, 0], "position": [20, 20], "size": [100, 100],
         "color": "#FF0000", "colors": {"normal": "#FFFFFF"}, "effect": {"mode": "grayscale"}},
        {"name": "Half", "type": "button", "anchor": [0, 0], "pivot": [0, 0], "position": [140, 20], "size": [100, 100],
         "color": "#FF0000", "colors": {"normal": "#FFFFFF"}, "effect": {"mode": "grayscale", "factor": 0.5}},
        {"name": "Green", "type": "image", "anchor": [0, 0], "pivot": [0, 0], "position": [260, 20], "size": [100, 100],
         "color": "#00FF00", "effect": {"mode": "grayscale"}},
        {"name": "Plain", "type": "button", "anchor": [0, 0], "pivot": [0, 0], "position": [380, 20], "size": [80, 100],
         "color": "#FF0000", "colors": {"normal": "#FFFFFF"}}
      ]})");
    const Bitmap image = DrawScreen();
    Save(image, "ui_grayscale");
    const float red = 0.299f, green = 0.587f;
    EXPECT_TRUE(UiPixelIs(image, 70, 70, Color(red, red, red)));
    EXPECT_TRUE(UiPixelIs(image, 190, 70, Color(0.5f + 0.5f * red, 0.5f * red, 0.5f * red)));
    EXPECT_TRUE(UiPixelIs(image, 310, 70, Color(green, green, green)));
    EXPECT_TRUE(UiPixelIs(image, 420, 70, Color::red()));

    // Switching the effect off brings the colour back.
    buttons.Find("Red")->GetComponent<GraphicEffect>()->enabled(false);
    EXPECT_TRUE(UiPixelIs(DrawScreen(), 70, 70, Color::red()));
}

// Where the ink of a text run begins and ends on the screen.
struct InkSpan {
    int left = -1;
    int right = -1;  // inclusive
};
InkSpan InkColumns(const Bitmap& image, int y0, int y1) {
    InkSpan span;
    for (int x = 0; x < image.width; ++x) {
        for (int y = y0; y < y1; ++y) {
            if (image.GetPixel(x, image.height - 1 - y).r > 0.25f) {
                span.left = span.left < 0 ? x : span.left;
                span.right = x;
                break;
            }
        }
    }
    return span;
}

TEST_F(UiPictureTest, TheMeasuredWidthIsTheDrawnWidth) {
    struct Case {
        const char* text;
        int size;
    };
    for (const Case& c : {Case{"ТЕКСТ TEXT", 32}, Case{"Жёлтый HUD 123", 20}, Case{"МЕНЮ", 48}}) {
        SCOPED_TRACE(c.text);
        const LoadedLayout layout = Load(R"({
          "canvas": {"name": "Label", "scaleMode": "constantPixelSize"},
          "elements": [{"name": "Text", "type": "text", "anchor": [0, 0], "pivot": [0, 0], "position": [40, 100],
                        "size": [420, 80], "color": "#FFFFFF", "alignment": "middleLeft"}]})");
        Text& text = *layout.Find<Text>("Text");
        text.text(c.text);
        text.fontSize(c.size);
        const Bitmap image = DrawScreen();
        const InkSpan ink = InkColumns(image, 100, 180);
        // The pen starts at x = 40 and advances by the measured width; the ink of the first and last
        // letters lies their side bearings inside that (the face's own glyph boxes say how far).
        const float width = fonts.Width(c.text, nullptr, c.size);
        std::vector<GlyphQuad> glyphs;
        fonts.Face(nullptr, c.size)->Layout(c.text, glyphs);
        const float leftBearing = glyphs.front().rect.xMin();
        const float rightBearing = width - glyphs.back().rect.xMax();
        EXPECT_NEAR(ink.left, 40.0f + leftBearing, 1.0f);
        EXPECT_NEAR(static_cast<float>(ink.right + 1), 40.0f + width - rightBearing, 1.0f);
        EXPECT_LT(std::abs(leftBearing), 0.1f * static_cast<float>(c.size));
        EXPECT_LT(std::abs(rightBearing), 0.1f * static_cast<float>(c.size));
        Destroy(*layout.root);
        engine.Step(0.016f);
    }
}

// A world canvas stands in the scene: the camera's depth hides the part behind a box, and a screen
// canvas draws over everything.
TEST_F(UiPictureTest, AWorldCanvasIsDepthTestedAndTheScreenCanvasIsOnTop) {
    SceneObject& cameraObject = scene.CreateObject("Camera");
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.clearFlags(CameraClearFlags::SolidColor);
    camera.backgroundColor(Color::black());
    // A box in front of the canvas's left half, another behind its right half.
    AddBox("Front", {-1.0f, 0.0f, 4.0f}, Color::green(), Shading::Unlit, {2.0f, 4.0f, 0.2f});
    AddBox("Back", {1.0f, 0.0f, 8.0f}, Color::blue(), Shading::Unlit, {2.0f, 6.0f, 0.2f});
    const LoadedLayout sign = Load(R"({
      "canvas": {"name": "Sign", "renderMode": "world", "size": [400, 200], "pixelsPerUnit": 100},
      "elements": [{"name": "Board", "type": "image", "anchorMin": [0, 0], "anchorMax": [1, 1], "color": "#FF0000"}]})");
    // A layout's canvas stands on its lower-left corner: 4 × 2 metres centred in front of the camera.
    sign.root->transform().position({-2.0f, -1.0f, 6.0f});
    sign.root->transform().localScale({0.01f, 0.01f, 0.01f});
    const LoadedLayout overlay = Load(R"({
      "canvas": {"name": "Overlay", "scaleMode": "constantPixelSize"},
      "elements": [{"name": "Corner", "type": "image", "anchor": [1, 1], "pivot": [1, 1], "size": [60, 40],
                    "color": "#FFFFFF"}]})");
    const Bitmap image = DrawScreen();
    Save(image, "ui_world_canvas");

    const int cx = kWidth / 2, cy = kHeight / 2;
    EXPECT_TRUE(UiPixelIs(image, cx + 30, cy, Color::red())) << "the board hides the box behind it";
    EXPECT_TRUE(UiPixelIs(image, cx - 30, cy, Color::green())) << "the nearer box hides the board";
    EXPECT_TRUE(UiPixelIs(image, cx + 30, cy + 60, Color::blue())) << "the far box above the board";
    EXPECT_TRUE(UiPixelIs(image, kWidth - 10, kHeight - 10, Color::white())) << "the screen canvas on top";
    EXPECT_EQ(renderer->stats().uiDrawCalls, 2);

    // A camera that does not see the canvas's layer does not draw it.
    sign.root->layer(5);
    camera.cullingMask(LayerMask::kEverything & ~LayerMask::Bit(5));
    EXPECT_TRUE(UiPixelIs(DrawScreen(), cx + 30, cy, Color::blue()));
}

TEST_F(UiPictureTest, AnImageThatCannotBeDecodedIsNamedAndDrawnAsAPlaceholder) {
    // A PNG header the layout accepts, with nothing behind it.
    WriteSprite("UI/Frame", FramePicture());
    const auto file = data / "UI/Frame.png";
    const std::string header = ReadBytes(file).substr(0, 33);
    WriteBytes(file, header);
    CaptureLogSink log;
    Load(R"({
      "canvas": {"name": "Broken", "scaleMode": "constantPixelSize"},
      "elements": [{"name": "Frame", "type": "image", "anchor": [0, 0], "pivot": [0, 0], "position": [0, 0],
                    "size": [64, 64], "sprite": "UI/Frame"}]})");
    const Bitmap image = DrawScreen();
    DrawScreen();
    Save(image, "ui_broken_sprite");
    EXPECT_EQ(log.Count(LogLevel::Error, "Sprite UI/Frame: " + file.string()), 1);
    // The magenta and black checkerboard, its 4-pixel squares stretched to 16 pixels.
    EXPECT_TRUE(UiPixelIs(image, 8, 56, Color(1.0f, 0.0f, 1.0f)));
    EXPECT_TRUE(UiPixelIs(image, 24, 56, Color::black()));
}

}  // namespace
}  // namespace engine::testing
